// The program's start of the socket layer (the tree's own, in net/),
// free of Qt.
#ifndef DLGKIT_SOCKET_INIT_H
#define DLGKIT_SOCKET_INIT_H

namespace dlgkit {

// Starts the socket layer for the program; false if sockets cannot be used.
bool SocketInit();

} // namespace dlgkit

#endif
