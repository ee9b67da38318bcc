#include "host_commands.h"

#include <atomic>

#include "command_registry.h"
#include "host_errors.h"
#include "problems.h"
#include "reply_layout.h"
#include "request_parser.h"

namespace hsmsim::commands {

namespace {

// Each holder of an LMK its own number, never used again, so that keys kept
// under one LMK are never taken for another's.
std::uint64_t NewHolder()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

HostCommands::HostCommands(vaultcheck::CommandTable table, paycrypto::LmkSet lmk, paycrypto::ParityRule parity,
                           KeyKeeping keeping)
    : table_(std::move(table)), lmk_(std::move(lmk)), parity_(parity), checkValue_(lmk_.checkValue()),
      keptKeysHolder_(keeping == KeyKeeping::Kept ? NewHolder() : 0)
{
}

void HostCommands::answerBody(std::string_view body, std::string& out) const
{
    const auto code = [&out](HostError error) { out += CodeOf(error); };
    const CommandRow* row = AnsweredCommand(body.substr(0, 2));
    if (row == nullptr) {
        code(HostError::CommandDisabled);
        return;
    }
    const auto parsed = vaultcheck::ParseRequest(table_, body);
    if (const auto* refusal = std::get_if<vaultcheck::FieldRefusal>(&parsed)) {
        out += refusal->errorCode;
        return;
    }
    const auto& request = std::get<vaultcheck::ParsedRequest>(parsed);
    const CommandContext context{lmk_, checkValue_, parity_, keptKeysHolder_};
    try {
        const HostReply reply = row->answer(context, RequestFields(request.fields));
        code(reply.error);
        if (reply.error == HostError::None) {
            LayReply(*request.command, reply.fields, out);
        }
    } catch (const Refusal& refusal) {
        code(refusal.error());
    } catch (const paycrypto::Error& error) {
        code(ErrorFor(error.problem()));
    } catch (const std::exception&) {
        // Whatever else a request's values set off is data that cannot be used.
        code(HostError::InvalidInput);
    }
}

} // namespace hsmsim::commands
