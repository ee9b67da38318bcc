#include "console/console.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace vaultcheck::console {

void PrepareStandardStreams()
{
    // Text mode would turn the reply's line feeds into CR LF and end
    // standard input at a Ctrl-Z byte.
    ::_setmode(kInput, _O_BINARY);
    ::_setmode(kOutput, _O_BINARY);
    ::_setmode(kError, _O_BINARY);
}

bool IsTerminal(int fd)
{
    return ::_isatty(fd) != 0;
}

bool TerminalIsUtf8()
{
    return ::GetConsoleOutputCP() == CP_UTF8;
}

long ReadInput(char* into, std::size_t size)
{
    const auto chunk = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
    return ::_read(kInput, into, chunk);
}

} // namespace vaultcheck::console
