/* The least client there can be for one TRX48 exchange, for the benchmarks
 * only: a blocking socket with the same two time limits as vaultcheck-cli
 * (5 s to connect, 15 s for the reply, the socket's own), connect, one
 * send, one read, the reply's bytes as hex on standard output. Usage:
 * minimal_exchange PORT HEX */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        return 1;
    }
    unsigned char request[1400];
    size_t length = strlen(argv[2]) / 2;
    if (length > sizeof request) {
        return 1;
    }
    for (size_t i = 0; i < length; ++i) {
        unsigned value = 0;
        if (sscanf(argv[2] + 2 * i, "%2x", &value) != 1) {
            return 1;
        }
        request[i] = (unsigned char)value;
    }
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const struct timeval connectLimit = {5, 0};
    const struct timeval replyLimit = {15, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &connectLimit, sizeof connectLimit);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &replyLimit, sizeof replyLimit);
    struct sockaddr_in peer;
    memset(&peer, 0, sizeof peer);
    peer.sin_family = AF_INET;
    peer.sin_port = htons((unsigned short)atoi(argv[1]));
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, (const struct sockaddr*)&peer, sizeof peer) != 0) {
        return 3;
    }
    if (send(fd, request, length, MSG_NOSIGNAL) != (ssize_t)length) {
        return 4;
    }
    unsigned char reply[4096];
    const ssize_t got = recv(fd, reply, sizeof reply, 0);
    close(fd);
    if (got <= 0) {
        return 4;
    }
    char text[2 * sizeof reply + 1];
    static const char digits[] = "0123456789ABCDEF";
    for (ssize_t i = 0; i < got; ++i) {
        text[2 * i] = digits[reply[i] >> 4];
        text[2 * i + 1] = digits[reply[i] & 15];
    }
    text[2 * got] = '\n';
    return write(1, text, (size_t)(2 * got + 1)) == 2 * got + 1 ? 0 : 7;
}
