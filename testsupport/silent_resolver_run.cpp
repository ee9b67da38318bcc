// Runs a program where every DNS look-up stalls: in namespaces of its own
// (user, mount, network), with only loopback up, a resolv.conf of its own
// naming a server on 127.0.0.1:53 that takes queries and never answers,
// and the resolver's wait set far longer than any test waits. Nothing it
// looks up can leave the machine: the network namespace has no other
// interface. Names in /etc/hosts still resolve from it.
//
//   silent_resolver_run PROGRAM [ARGUMENT...]
//
// Exits 77 when the system gives no such namespaces, so a test can skip.
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kNoNamespaces = 77;

bool writeFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

int unavailable(const char* step)
{
    std::fprintf(stderr, "silent_resolver_run: no private namespaces here (%s: %s)\n", step, std::strerror(errno));
    return kNoNamespaces;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: silent_resolver_run PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const std::string uid = std::to_string(::getuid());
    const std::string gid = std::to_string(::getgid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET) != 0) {
        return unavailable("unshare");
    }
    writeFile("/proc/self/setgroups", "deny");
    if (!writeFile("/proc/self/uid_map", "0 " + uid + " 1") || !writeFile("/proc/self/gid_map", "0 " + gid + " 1")) {
        return unavailable("id maps");
    }
    // Mounts made here stay here.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return unavailable("private mounts");
    }
    // Loopback up, the namespace's only interface.
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq loopback{};
    std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
    if (probe < 0 || ::ioctl(probe, SIOCGIFFLAGS, &loopback) != 0) {
        return unavailable("loopback");
    }
    loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
    if (::ioctl(probe, SIOCSIFFLAGS, &loopback) != 0) {
        return unavailable("loopback up");
    }
    ::close(probe);
    // The silent server: bound, never read, kept open into the program.
    const int server = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(53);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (server < 0 || ::bind(server, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
        return unavailable("server on 127.0.0.1:53");
    }
    char conf[] = "/tmp/silent-resolv-XXXXXX";
    const int confFd = ::mkstemp(conf);
    const std::string text = "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n";
    if (confFd < 0 || ::write(confFd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        return unavailable("resolv.conf");
    }
    ::close(confFd);
    char target[PATH_MAX];
    const bool bound =
        ::realpath("/etc/resolv.conf", target) != nullptr && ::mount(conf, target, nullptr, MS_BIND, nullptr) == 0;
    // The mount holds the file; the name can go.
    ::unlink(conf);
    if (!bound) {
        return unavailable("bind resolv.conf");
    }
    ::execv(argv[1], argv + 1);
    std::fprintf(stderr, "silent_resolver_run: cannot run %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}
