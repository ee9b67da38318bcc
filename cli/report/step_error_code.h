// The RACAL error code a suite step's reply carries, which the text line
// and the JSON entry both show; empty for other framings and for a step
// without a reply.
#ifndef VAULTCHECK_CLI_STEP_ERROR_CODE_H
#define VAULTCHECK_CLI_STEP_ERROR_CODE_H

#include <string>

#include "command_type.h"
#include "suite_runner.h"

namespace vaultcheck::cli {

std::string StepErrorCode(const StepResult& step, CommandType type);

} // namespace vaultcheck::cli

#endif
