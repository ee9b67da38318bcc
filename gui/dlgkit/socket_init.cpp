#include "socket_init.h"

#include "net/socket.h"

namespace dlgkit {

bool SocketInit()
{
    // The socket layer's own start, so Windows Sockets is started by one
    // piece of code for the whole program.
    return cryptolink::net::StartSockets();
}

} // namespace dlgkit
