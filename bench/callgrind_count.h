// Instructions a program runs from start to exit, counted by callgrind: the
// same on every run, whatever else the machine is doing, where wall and
// processor times are not. 0 when valgrind is not there.
#ifndef VAULTCHECK_BENCH_CALLGRIND_COUNT_H
#define VAULTCHECK_BENCH_CALLGRIND_COUNT_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// commandLine: the program and its arguments, as shell words.
inline double CallgrindInstructions(const std::string& commandLine)
{
    const std::string command =
        "valgrind --tool=callgrind --callgrind-out-file=/dev/null " + commandLine + " 2>&1 >/dev/null";
    FILE* output = ::popen(command.c_str(), "r");
    if (output == nullptr) {
        return 0;
    }
    char line[512];
    double count = 0;
    while (std::fgets(line, sizeof line, output) != nullptr) {
        if (const char* at = std::strstr(line, "Collected : ")) {
            count = std::atof(at + 12);
        }
    }
    ::pclose(output);
    return count;
}

#endif
