// How one exchange can end. One table gives each outcome its exit status,
// its name in reports and JSON, and the wording of the help and README; a
// switch over Outcome without a default stops building until it handles a
// new row.
#ifndef VAULTCHECK_OUTCOME_H
#define VAULTCHECK_OUTCOME_H

#include <array>
#include <cstddef>
#include <string_view>

namespace vaultcheck {

// X(name, exit status of vaultcheck-cli in single mode, snake_case name, help)
#define VAULTCHECK_OUTCOMES(X)                                                                                         \
    X(Reply, 0, "reply", "reply printed")                                                                              \
    X(Refused, 2, "refused", "request refused, nothing sent")                                                          \
    X(ConnectFailed, 3, "connect_failed", "connect failed")                                                            \
    X(ExchangeFailed, 4, "exchange_failed",                                                                            \
      "exchange failed (send or read failed, no reply in time, or closed without a reply)")                            \
    X(ReplyTooShort, 5, "reply_too_short", "reply shorter than its framing (its raw hex still printed)")               \
    X(ReplyIncomplete, 6, "reply_incomplete",                                                                          \
      "reply incomplete: its length prefix declares more bytes than arrived (what came is printed)")                   \
    X(NoLocalSocket, 3, "no_local_socket", "no local socket could be had (out of descriptors)")                       \
    X(HeaderNotEchoed, 9, "header_not_echoed",                                                                         \
      "with --header-seq: the reply's header is not the request's (the reply still printed)")

enum class Outcome {
#define VAULTCHECK_OUTCOME_ENUM(name, status, label, help) name,
    VAULTCHECK_OUTCOMES(VAULTCHECK_OUTCOME_ENUM)
#undef VAULTCHECK_OUTCOME_ENUM
};

struct OutcomeInfo {
    Outcome outcome;
    int exitStatus;
    std::string_view name;
    std::string_view help;
};

inline constexpr std::array kOutcomes{
#define VAULTCHECK_OUTCOME_INFO(name, status, label, help) OutcomeInfo{Outcome::name, status, label, help},
    VAULTCHECK_OUTCOMES(VAULTCHECK_OUTCOME_INFO)
#undef VAULTCHECK_OUTCOME_INFO
};

inline constexpr std::size_t kOutcomeCount = kOutcomes.size();

constexpr const OutcomeInfo& InfoOf(Outcome outcome)
{
    return kOutcomes[static_cast<std::size_t>(outcome)];
}

// The outcomes that carry reply bytes to show.
constexpr bool CarriesReply(Outcome outcome)
{
    return outcome == Outcome::Reply || outcome == Outcome::ReplyTooShort || outcome == Outcome::ReplyIncomplete ||
        outcome == Outcome::HeaderNotEchoed;
}

} // namespace vaultcheck

#endif
