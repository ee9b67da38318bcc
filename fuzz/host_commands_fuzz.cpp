// Random requests to every command hsmsim answers, under the test LMK, as
// a whole RACAL frame: the input's first byte picks the command (so each
// one is fed, not only those whose code chance spells), the rest follows
// its code. No crash, no hang, and every reply well-formed: its length
// prefix true, the request's header, the response code and a two-digit
// error code, and nothing after an error code other than 00.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>

#include "command_registry.h"
#include "framing.h"
#include "host_commands.h"
#include "lmk_file.h"
#include "protocol.h"

namespace {

constexpr std::size_t kHeader = 4;

const hsmsim::FramingConfig& racal()
{
    static const hsmsim::FramingConfig config = [] {
        auto loaded = vaultcheck::CommandTable::Load(COMMANDS_JSON);
        if (!std::holds_alternative<vaultcheck::CommandTable>(loaded)) {
            std::abort();
        }
        hsmsim::FramingConfig made{vaultcheck::CommandType::Racal, static_cast<int>(kHeader), 0, {}};
        made.commands = std::make_shared<const hsmsim::commands::HostCommands>(
            std::get<vaultcheck::CommandTable>(std::move(loaded)), paycrypto::ReadLmkFile(TEST_LMK_FILE),
            paycrypto::ParityRule::Check);
        return made;
    }();
    return config;
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const auto commands = hsmsim::commands::AnsweredCommands();
    const std::string_view code = commands[data[0] % commands.size()].code;
    std::string body(code);
    body.append(reinterpret_cast<const char*>(data + 1), size - 1);
    if (body.size() + kHeader + 2 > hsmsim::kMaxRequest) {
        return 0;
    }
    hsmsim::Bytes request(2 + kHeader, 'H');
    vaultcheck::framing::WritePrefix(request.data(), kHeader + body.size());
    request.insert(request.end(), body.begin(), body.end());

    const hsmsim::Bytes reply = hsmsim::answer(racal(), request);
    const std::string response = vaultcheck::framing::ResponseCodeFor(body);
    const std::size_t at = 2 + kHeader;
    if (reply.size() < at + 4 || reply.size() - 2 != (std::size_t{reply[0]} << 8 | reply[1]) ||
        std::string(reply.begin() + 2, reply.begin() + static_cast<std::ptrdiff_t>(at)) != std::string(kHeader, 'H') ||
        std::string(reply.begin() + static_cast<std::ptrdiff_t>(at),
                    reply.begin() + static_cast<std::ptrdiff_t>(at + 2)) != response ||
        !isDigit(reply[at + 2]) || !isDigit(reply[at + 3])) {
        std::abort();
    }
    const bool fine = reply[at + 2] == '0' && reply[at + 3] == '0';
    if (!fine && reply.size() != at + 4) {
        std::abort(); // an error reply stops at its code
    }
    return 0;
}
