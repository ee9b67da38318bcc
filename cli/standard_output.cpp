#include "standard_output.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "console.h"
#include "exit_status.h"
#include "write_all.h"

namespace vaultcheck::cli {

int Printed(std::string_view text, int status)
{
    if (!WriteAll(console::kOutput, text)) {
        std::cerr << "vaultcheck-cli: the reply could not be written to standard output: " << std::strerror(errno)
                  << "\n";
        return kOutputNotWritten;
    }
    return status;
}

} // namespace vaultcheck::cli
