// The library's load on Windows: it starts Windows Sockets for the process
// (version 1.1, exactly) or the load fails, and with it the start of a
// program that imports the library. After a good start the end of the
// process releases the socket layer.
#include <winsock2.h>

#include <windows.h>

#include "net/socket.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID /*reserved*/)
{
    if (reason != DLL_PROCESS_ATTACH) {
        return TRUE;
    }
    return cryptolink::net::StartSockets() ? TRUE : FALSE;
}
