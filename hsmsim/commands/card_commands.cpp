/*
 * Computes a card's CVV from request fields under a CVK, and either returns it or compares it with
 * the one the request carries. Both commands share one calculation, so they cannot differ in how
 * they read the key, PAN, expiry or service code.
 */
#include "card_commands.h"

#include "command_keys.h"
#include "cvv.h"

namespace hsmsim::commands {

namespace {

// A CVK is key type 402: pair 14-15 under variant 4.
constexpr std::string_view kCvkType = "402";

std::string CvvOfRequest(const CommandContext& context, const RequestFields& request)
{
    const paycrypto::ClearKey cvk = KeyFromLmk(context, request["CVK"], kCvkType, KeyRole::Source);
    // Only a double-length key passes; one of 8 or 24 bytes is refused with 27.
    RequireKeyBytes(cvk, {16});
    const paycrypto::Pan pan(request["PAN"], "PAN");
    return paycrypto::Cvv(paycrypto::CvvKey(cvk), pan, request["expiry"], request["service code"]);
}

} // namespace

HostReply GenerateCvv(const CommandContext& context, const RequestFields& request)
{
    return {HostError::None, {{"CVV", CvvOfRequest(context, request)}}};
}

HostReply VerifyCvv(const CommandContext& context, const RequestFields& request)
{
    return Verified(CvvOfRequest(context, request) == request["CVV"]);
}

} // namespace hsmsim::commands
