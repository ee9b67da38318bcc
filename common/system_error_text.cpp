/*
 * Turns errno values into text by searching one constant table of Chinese and English pairs, and
 * asks the standard library for codes the table lacks. The lookup and the table's public view
 * share the same array, so an added row shows up in both.
 */
#include "system_error_text.h"

#include <array>
#include <cerrno>
#include <system_error>

namespace vaultcheck {

namespace {

// The English column is the text glibc gives, so a message reads the same
// whichever way it was found.
constexpr std::array kWords{
    SystemErrorWords{ENOENT, {"没有那个文件或目录", "No such file or directory"}},
    SystemErrorWords{EACCES, {"权限不够", "Permission denied"}},
    SystemErrorWords{EISDIR, {"是一个目录", "Is a directory"}},
    SystemErrorWords{ENOTDIR, {"不是目录", "Not a directory"}},
    SystemErrorWords{ENOSPC, {"设备上没有空间", "No space left on device"}},
    SystemErrorWords{EROFS, {"只读文件系统", "Read-only file system"}},
    SystemErrorWords{EMFILE, {"打开的文件过多", "Too many open files"}},
    SystemErrorWords{EPIPE, {"断开的管道", "Broken pipe"}},
    SystemErrorWords{ECONNREFUSED, {"拒绝连接", "Connection refused"}},
    SystemErrorWords{ECONNRESET, {"连接被对方重置", "Connection reset by peer"}},
    SystemErrorWords{ETIMEDOUT, {"连接超时", "Connection timed out"}},
    SystemErrorWords{EHOSTUNREACH, {"没有到主机的路由", "No route to host"}},
    SystemErrorWords{ENETUNREACH, {"网络不可达", "Network is unreachable"}},
    SystemErrorWords{EADDRINUSE, {"地址已在使用", "Address already in use"}},
    SystemErrorWords{EADDRNOTAVAIL, {"无法指定被请求的地址", "Cannot assign requested address"}},
    SystemErrorWords{EAFNOSUPPORT, {"协议不支持该地址族", "Address family not supported by protocol"}},
    SystemErrorWords{EINVAL, {"无效的参数", "Invalid argument"}},
};

} // namespace

std::span<const SystemErrorWords> SystemErrorTable()
{
    // The array has static storage, so the span stays valid for the whole run.
    return kWords;
}

std::string SystemErrorText(int code, Language language)
{
    for (const SystemErrorWords& words : kWords) {
        if (words.code == code) {
            // Copied into a string because the table holds views, while the fallback below builds
            // a new string.
            return std::string(In(language, words.text));
        }
    }
    // The language asked for plays no part here: the system words these codes its own way.
    return std::system_category().message(code);
}

} // namespace vaultcheck
