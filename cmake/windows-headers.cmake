# Debian has no MinGW packages of the header-only libraries, and their
# Linux ones sit in /usr/include beside glibc's headers, which must never
# reach a Windows build. So the Windows build sees just their folders,
# linked into one of its own.
set(header_only ${CMAKE_BINARY_DIR}/header-only/include)
file(MAKE_DIRECTORY ${header_only})
foreach(entry asio asio.hpp CLI nlohmann)
    if(NOT EXISTS ${header_only}/${entry})
        file(CREATE_LINK /usr/include/${entry} ${header_only}/${entry} SYMBOLIC)
    endif()
endforeach()
include_directories(SYSTEM ${header_only})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
