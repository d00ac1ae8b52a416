#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "server/RateLimiter.h"
#include "server/ServerLimits.h"

namespace quistel {

class ServerMetrics;

// The kinds of request the server counts per address and per account.
enum class RequestKind { Registration, Login, Upload };

// What the server asks of a request before it does the work: that the time the request
// carries is near the server's clock, and that its address and its account are within their
// rates. Refusals are counted in the metrics. Thread-safe.
class RequestGuard {
  public:
    RequestGuard(const ServerLimits& limits, std::shared_ptr<const Clock> clock,
                 ServerMetrics& metrics);

    // Whether a request made at requestTime (Unix seconds) may be taken now.
    bool Fresh(std::int64_t requestTime) const;
    // Whether one more request of this kind is allowed from this address (as ClientAddress
    // gives it) or for this account; an allowed one is counted.
    bool AllowAddress(RequestKind kind, const std::string& address);
    bool AllowAccount(RequestKind kind, std::int32_t uid);

  private:
    struct Limiters {
        RateLimiter perAddress;
        RateLimiter perAccount;
    };
    Limiters& Of(RequestKind kind);

    const std::int64_t age_;
    const std::int64_t lead_;
    std::shared_ptr<const Clock> clock_;
    ServerMetrics& metrics_;
    Limiters registrations_;
    Limiters logins_;
    Limiters uploads_;
};

}  // namespace quistel
