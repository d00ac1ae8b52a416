/*
 * Decides whether a request may go on, from its time and from separate rate limiters for its
 * address and its account in each kind of request. Fresh compares against the injected clock and
 * counts nothing; the two Allow methods take from a limiter and report refusals to the metrics,
 * with a flag that is true for an account.
 */
#include "server/RequestGuard.h"

#include "server/ClientAddress.h"
#include "server/ServerMetrics.h"

namespace quistel {

RequestGuard::RequestGuard(const ServerLimits& limits, std::shared_ptr<const Clock> clock,
                           ServerMetrics& metrics)
    : age_(limits.requestAge.count()),
      lead_(limits.requestLead.count()),
      clock_(std::move(clock)),
      metrics_(metrics),
      registrations_{RateLimiter(limits.registrations.perAddress),
                     RateLimiter(limits.registrations.perAccount)},
      logins_{RateLimiter(limits.logins.perAddress), RateLimiter(limits.logins.perAccount)},
      uploads_{RateLimiter(limits.uploads.perAddress), RateLimiter(limits.uploads.perAccount)} {}

bool RequestGuard::Fresh(std::int64_t requestTime) const {
    const std::int64_t now = clock_->UnixSeconds();
    // The bounds are worked out from the server's clock, so no time a client sends, however
    // far off, can wrap round.
    if (age_ != 0 && requestTime < now - age_) return false;
    // Both ends are inclusive: at 1000, with an age of 300 and a lead of 60, times from 700 to
    // 1060 pass. A setting of 0 drops that side's bound.
    return lead_ == 0 || requestTime <= now + lead_;
}

RequestGuard::Limiters& RequestGuard::Of(RequestKind kind) {
    switch (kind) {
        case RequestKind::Registration:
            return registrations_;
        case RequestKind::Login:
            return logins_;
        case RequestKind::Upload:
            break;
    }
    return uploads_;
}

bool RequestGuard::AllowAddress(RequestKind kind, const std::string& address) {
    if (Of(kind).perAddress.Allow(ClientAddress::CountedAs(address))) return true;
    metrics_.RateLimited(kind, false);
    return false;
}

bool RequestGuard::AllowAccount(RequestKind kind, std::int32_t uid) {
    if (Of(kind).perAccount.Allow(std::to_string(uid))) return true;
    metrics_.RateLimited(kind, true);
    return false;
}

}  // namespace quistel
