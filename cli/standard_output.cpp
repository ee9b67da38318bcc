/*
 * Writes text to standard output and settles the exit status: the caller's own on success,
 * kOutputNotWritten with the system's reason on standard error otherwise.
 */
#include "standard_output.h"

#include <cerrno>
#include <iostream>

#include "cli_texts.h"
#include "console.h"
#include "field_rules.h"
#include "system_error_text.h"
#include "exit_status.h"
#include "write_all.h"

namespace vaultcheck::cli {

int Printed(std::string_view text, int status)
{
    if (!WriteAll(console::kOutput, text)) {
        std::cerr << fieldrules::Said(texts::kStdoutFailed, {SystemErrorText(errno)}) << "\n";
        return kOutputNotWritten;
    }
    return status;
}

} // namespace vaultcheck::cli
