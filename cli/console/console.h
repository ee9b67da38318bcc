// The command line's standard streams, the same on POSIX and Windows: what
// a terminal is, whether it shows UTF-8, and raw reads and writes, so a
// pipe gets exactly the bytes the HSM sent on either system.
#ifndef VAULTCHECK_CONSOLE_H
#define VAULTCHECK_CONSOLE_H

#include <cstddef>

namespace vaultcheck::console {

inline constexpr int kInput = 0;
inline constexpr int kOutput = 1;
inline constexpr int kError = 2;

// Once at start: a reader that went away is a failed write (POSIX: no
// SIGPIPE), and no stream translates line ends (Windows: binary mode).
void PrepareStandardStreams();

bool IsTerminal(int fd);

// Whether the terminal shows UTF-8: the locale's character set on POSIX,
// the console's output code page on Windows.
bool TerminalIsUtf8();

// One read of standard input, through signals: bytes read, 0 at its end,
// or -1.
long ReadInput(char* into, std::size_t size);

} // namespace vaultcheck::console

#endif
