#include "failure_cause.h"

namespace vaultcheck {

std::string_view CauseNameOf(const cryptolink::net::Failure& failure, const std::optional<TlsProblem>& tls,
                             bool closedWithoutReply)
{
    if (tls) {
        return MachineNameOf(tls->failure);
    }
    if (closedWithoutReply) {
        return kClosedCause;
    }
    if (failure.cause == cryptolink::net::Cause::None) {
        return {};
    }
    return cryptolink::net::CauseName(failure.cause);
}

std::string_view CauseNameOf(const ExchangeResult& result)
{
    return CauseNameOf(result.failure, result.tls, result.step == FailedStep::ClosedWithoutReply);
}

} // namespace vaultcheck
