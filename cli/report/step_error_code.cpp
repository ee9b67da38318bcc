/*
 * Takes the error code from a step's reply text once the framing, sending and outcome checks have
 * all passed.
 */
#include "report/step_error_code.h"

#include "cause_messages.h"
#include "exchange/expectation_messages.h"

namespace vaultcheck::cli {

std::string StepErrorCode(const StepResult& step, CommandType type)
{
    return type == CommandType::Racal && step.sent && CarriesReply(step.exchange.outcome)
        ? ErrorCodeOf(step.exchange.replyText)
        : std::string();
}

} // namespace vaultcheck::cli
