#include <winsock2.h>

#include "socket_init.h"

namespace dlgkit {

bool SocketInit()
{
    // The program's own start of Windows Sockets, as the framework makes it
    // (version 1.1); never stopped, the end of the process releases it.
    WSADATA data{};
    return ::WSAStartup(MAKEWORD(1, 1), &data) == 0;
}

} // namespace dlgkit
