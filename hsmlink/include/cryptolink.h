/*
 * cryptolink: one request-and-reply exchange with a payment HSM over TCP,
 * and the conversion between bytes and hex text.
 *
 * Every buffer belongs to the caller. The library allocates nothing, shows
 * nothing, logs nothing and keeps no state between calls apart from the
 * process-wide time limits set by secSetTimeouts.
 */
#ifndef CRYPTOLINK_H
#define CRYPTOLINK_H

#include <stdint.h>

#include "cryptolink_export.h"
#include "cryptolink_version.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. 0 is success; every failure has its own negative value. */
#define CRYPTOLINK_OK 0
/* secConnectToHsm, secSetTimeouts: a parameter is out of its range. */
#define CRYPTOLINK_ERR_PARAM (-512)
/* secConnectToHsm: the socket could not be created. */
#define CRYPTOLINK_ERR_SOCKET (-357)
/* secConnectToHsm: the connect failed or did not complete in time. */
#define CRYPTOLINK_ERR_CONNECT (-358)
/* HSM_LINK: the send did not take the whole request. */
#define CRYPTOLINK_ERR_SEND (-359)
/* HSM_LINK: the read failed or timed out (length unchanged), or a reply
 * arrived whose first byte is not 'A' (length updated). */
#define CRYPTOLINK_ERR_REPLY (-1)

/* The reply area handed to HSM_LINK must hold at least this many bytes. */
#define CRYPTOLINK_REPLY_MAX 4096
/* Longest dotted address text secConnectToHsm accepts, terminator excluded. */
#define CRYPTOLINK_ADDRESS_MAX 15

/* The time limits in force until secSetTimeouts changes them, in ms. A
 * payment HSM answers in milliseconds and its host raises an alarm after
 * five seconds, so these bound the waits without cutting off a slow device. */
#define CRYPTOLINK_DEFAULT_CONNECT_MS 5000
#define CRYPTOLINK_DEFAULT_REPLY_MS 15000

/*
 * Writes 2 * count upper-case hex digits for the count bytes at data,
 * starting at *cursor, high nibble first, and leaves *cursor just past the
 * last digit written. Writes no terminator. A count of 0 or less writes
 * nothing and leaves *cursor where it was.
 */
CRYPTOLINK_EXPORT void hex2str(const unsigned char *data, char **cursor, int32_t count);

/*
 * Packs count hex digits (0-9, A-F, a-f) from text into bytes at out,
 * pairing digits from the end so that the last two always form the last
 * byte. Each digit is shifted into the current byte ((byte << 4) | digit),
 * so with an odd count the first digit lands alone in the low nibble of
 * out[0] and that byte's high nibble keeps the low nibble it held before.
 * The caller provides (count + 1) / 2 bytes.
 * Returns 0 when every character was a digit (also for count 0), or -1 at
 * the first character that is not: bytes finished before it stay written,
 * the byte in progress holds the digits shifted in so far. A count of 0 or
 * less writes nothing and returns 0.
 */
CRYPTOLINK_EXPORT int32_t str2hex(const char *text, unsigned char *out, int32_t count);

/*
 * Opens a TCP connection to address (terminated IPv4 text of at most 15
 * characters) and port (the low 16 bits of a value up to 65535; a negative
 * value is not refused) and stores its handle in *handle. The connect waits
 * at most the connect time limit in force when it starts.
 * Returns:
 *   CRYPTOLINK_OK          connected; *handle is the connection.
 *   CRYPTOLINK_ERR_PARAM   address longer than 15 characters or absent, port
 *                          above 65535, or handle absent; *handle untouched.
 *   CRYPTOLINK_ERR_SOCKET  no socket could be created; *handle is negative.
 *   CRYPTOLINK_ERR_CONNECT the connect failed or did not complete within
 *                          the connect time limit; the socket is already
 *                          closed and *handle is 0.
 * The address is read by the classic rules of inet_addr: besides a, b, c
 * and d as in 192.168.6.200, it takes fewer parts (127.1 is 127.0.0.1, 0 is
 * 0.0.0.0), octal and hex parts (0x7f.1), and ends at the first blank or
 * line break ("127.0.0.1 " and "127.0.0.1\n" are 127.0.0.1). Text it cannot
 * read becomes 255.255.255.255, to which the connect fails.
 */
CRYPTOLINK_EXPORT int32_t secConnectToHsm(const char *address, int32_t port, int32_t *handle);

/*
 * Sends *length bytes of request, then reads the reply with one read of at
 * most CRYPTOLINK_REPLY_MAX bytes into reply. The send waits at most the
 * connect time limit, the read the reply time limit, both as in force when
 * HSM_LINK starts (see secSetTimeouts); signals that interrupt a wait do not
 * lengthen it. A reply in several pieces is cut after the first; a longer
 * one is cut at CRYPTOLINK_REPLY_MAX.
 * Returns:
 *   CRYPTOLINK_OK          *length holds the reply length and the reply's
 *                          first byte is 'A' (0x41).
 *   CRYPTOLINK_ERR_SEND    the send failed or took less than *length bytes,
 *                          or length is null or *length negative (nothing is
 *                          sent); *length and reply untouched.
 *   CRYPTOLINK_ERR_REPLY   either the read failed or no reply came in time
 *                          (*length untouched), or *length holds the reply
 *                          length and the first byte is not 'A'. A peer that
 *                          closes without replying gives *length 0, and the
 *                          result then depends on what reply[0] held.
 * Never raises SIGPIPE.
 */
CRYPTOLINK_EXPORT int32_t HSM_LINK(int32_t handle, const unsigned char *request, int32_t *length, unsigned char *reply);

/*
 * Closes the connection in *handle unless it is 0, then sets *handle to 0
 * so that a second call does nothing. A null handle pointer does nothing.
 */
CRYPTOLINK_EXPORT void secCloseConnect(int32_t *handle);

/*
 * Sets, for the whole process, how long secConnectToHsm waits for a connect
 * and HSM_LINK for its send (connectMs), and how long HSM_LINK waits for
 * the reply (replyMs), in milliseconds. 0 waits as long as the system does.
 * Defaults: CRYPTOLINK_DEFAULT_CONNECT_MS and CRYPTOLINK_DEFAULT_REPLY_MS.
 * The pair changes as one: a call running beside it sees both old limits or
 * both new ones, and each call uses the limits in force when it starts.
 * Returns CRYPTOLINK_OK, or CRYPTOLINK_ERR_PARAM for a negative value, in
 * which case neither limit changes.
 */
CRYPTOLINK_EXPORT int32_t secSetTimeouts(int32_t connectMs, int32_t replyMs);

#ifdef __cplusplus
}
#endif

#endif /* CRYPTOLINK_H */
