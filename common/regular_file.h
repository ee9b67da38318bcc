// A file read whole, when it is a regular file: a directory cannot be
// read, and a pipe or a device could keep the reader waiting for ever or
// fill its memory.
#ifndef VAULTCHECK_REGULAR_FILE_H
#define VAULTCHECK_REGULAR_FILE_H

#include <cstddef>
#include <limits>
#include <string>
#include <variant>

namespace vaultcheck {

struct FileRefusal {
    enum class Kind {
        Unreadable, // missing, no permission, or a failed read: systemError says which
        NotRegular, // a directory, a pipe, a device, a socket
        TooLarge,   // above the limit the reader set
    };
    Kind kind;
    int systemError; // the errno value when Unreadable; 0 otherwise
};

// The bytes of the regular file at path, or why not. At most maxBytes are
// taken: a longer file is refused whole rather than read in part.
std::variant<std::string, FileRefusal> ReadRegularFile(const std::string& path,
                                                       std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

} // namespace vaultcheck

#endif
