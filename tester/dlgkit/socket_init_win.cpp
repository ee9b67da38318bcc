#include <winsock2.h>

#include "socket_init.h"

namespace dlgkit {

bool SocketInit()
{
    // Starts Windows Sockets, version 1.1, for the program; never stopped,
    // the end of the process releases it.
    WSADATA data{};
    return ::WSAStartup(MAKEWORD(1, 1), &data) == 0;
}

} // namespace dlgkit
