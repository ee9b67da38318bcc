/*
 * Writes one message to standard error, named and ended with a newline.
 */
#include "console/complaint.h"

#include <iostream>

namespace vaultcheck::cli {

void Complain(std::string_view message)
{
    std::cerr << kProgram << ": " << message << '\n';
}

} // namespace vaultcheck::cli
