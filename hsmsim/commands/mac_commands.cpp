#include "mac_commands.h"

#include <algorithm>
#include <cctype>

#include "command_keys.h"
#include "hex.h"
#include "mac.h"

namespace hsmsim::commands {

using paycrypto::Bytes;

namespace {

// A TAK of the older commands: key type 003, pair 16-17.
constexpr std::string_view kTakType = "003";
// The MAC sent: its leftmost 4 bytes, 8 hex.
constexpr std::size_t kMacHexDigits = 8;
constexpr std::string_view kMacLength = "0008";

// The message's bytes by the input format: 1 is hex text; 0 (binary) and
// 2 (text) are the characters as sent.
Bytes MessageBytes(const RequestFields& request)
{
    const std::string& message = request["message"];
    if (request["input format"] == "1") {
        return paycrypto::FromHex(message, "message");
    }
    return Bytes(message.begin(), message.end());
}

paycrypto::MacAlgorithm AlgorithmOf(std::string_view code)
{
    return code == "03" ? paycrypto::MacAlgorithm::Iso9797Alg3 : paycrypto::MacAlgorithm::Iso9797Alg1;
}

paycrypto::MacPadding PaddingOf(std::string_view code)
{
    return code == "0" ? paycrypto::MacPadding::Method0
        : code == "1"  ? paycrypto::MacPadding::Method1
                       : paycrypto::MacPadding::Method2;
}

// The 8 hex of a MAC over the request's message (M6, M8).
std::string MacOfRequest(const CommandContext& context, const RequestFields& request)
{
    const paycrypto::ClearKey key = KeyFromLmk(context, request["key"], request["key type"], KeyRole::Source);
    const paycrypto::MacAlgorithm algorithm = AlgorithmOf(request["MAC algorithm"]);
    if (algorithm == paycrypto::MacAlgorithm::Iso9797Alg3) {
        RequireKeyBytes(key, {16}); // a left and a right half
    }
    const Bytes mac = paycrypto::ComputeMac(algorithm, key, MessageBytes(request), PaddingOf(request["padding"]));
    return paycrypto::ToHex(mac).substr(0, kMacHexDigits);
}

// The 8 hex of the older commands' ANSI X9.9 MAC over the data as bytes.
std::string OlderMacOfRequest(const CommandContext& context, const RequestFields& request)
{
    const paycrypto::ClearKey tak = KeyFromLmk(context, request["TAK"], kTakType, KeyRole::Source);
    RequireKeyBytes(tak, {8});
    const std::string& data = request["data"];
    const Bytes mac = paycrypto::ComputeMac(paycrypto::MacAlgorithm::AnsiX99, tak, Bytes(data.begin(), data.end()),
                                            paycrypto::MacPadding::Method1);
    return paycrypto::ToHex(mac).substr(0, kMacHexDigits);
}

bool SameHex(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::toupper(static_cast<unsigned char>(x)) == y; });
}

} // namespace

HostReply GenerateMac(const CommandContext& context, const RequestFields& request)
{
    return {HostError::None, {{"MAC length", std::string(kMacLength)}, {"MAC", MacOfRequest(context, request)}}};
}

HostReply VerifyMac(const CommandContext& context, const RequestFields& request)
{
    return Verified(SameHex(request["MAC"], MacOfRequest(context, request)));
}

HostReply GenerateMacOlder(const CommandContext& context, const RequestFields& request)
{
    return {HostError::None, {{"MAC", OlderMacOfRequest(context, request)}}};
}

HostReply VerifyMacOlder(const CommandContext& context, const RequestFields& request)
{
    return Verified(SameHex(request["MAC"], OlderMacOfRequest(context, request)));
}

} // namespace hsmsim::commands
