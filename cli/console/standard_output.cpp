/*
 * Writes a command's text to standard output and lets a failed write replace the run's exit
 * status.
 */
#include "console/standard_output.h"
#include "console/complaint.h"

#include <cerrno>

#include "cli_texts.h"
#include "console/console.h"
#include "field_rules.h"
#include "system_error_text.h"
#include "exit_status.h"
#include "write_all.h"

namespace vaultcheck::cli {

int Printed(std::string_view text, int status)
{
    if (!WriteAll(console::kOutput, text)) {
        // errno becomes text here, before Complain's own writing can change it.
        Complain(vaultcheck::SayFilled(texts::kStdoutFailed, {SystemErrorText(errno)}));
        return kOutputNotWritten;
    }
    return status;
}

} // namespace vaultcheck::cli
