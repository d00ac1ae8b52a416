/*
 * Counts answered requests, their durations, stored archives and rate refusals in fixed arrays of
 * atomics, and renders them as Prometheus text. Answered turns an operation's name and its result
 * into array positions; Text walks the same arrays and turns positions back into labels, so both
 * sides must agree on the layout. Increments are relaxed and take no lock, so a text made while
 * requests finish may show counters a moment apart. Unknown operations, codes and statuses share
 * catch-all slots, which bounds the number of series whatever clients send.
 */
#include "server/ServerMetrics.h"

#include <fmt/format.h>

#include <algorithm>

namespace quistel {

namespace {

// Text labels by position here what RateLimited stored under the kind's numeric value, so the
// order must follow RequestKind's values.
constexpr std::array<std::string_view, 3> kKinds = {"registration", "login", "upload"};

std::string Bound(double seconds) {
    return fmt::format("{}", seconds);
}

}  // namespace

// A name not in the table maps to the last entry: "init" gives 0, an unknown path gives 10.
std::size_t ServerMetrics::OperationIndex(std::string_view operation) {
    const auto found = std::find(kOperations.begin(), kOperations.end(), operation);
    return found == kOperations.end() ? kOperations.size() - 1
                                      : static_cast<std::size_t>(found - kOperations.begin());
}

// A result code goes before the status. Codes 0 to 63 are their own slots and the listed statuses
// follow (404 is 64 + 1 = 65); a code out of range or an unlisted status takes the last slot, 74.
std::size_t ServerMetrics::ResultIndex(std::optional<int> code, int status) {
    if (code)
        return *code >= 0 && static_cast<std::size_t>(*code) < kCodes
                   ? static_cast<std::size_t>(*code)
                   : kResults - 1;
    // The search leaves out the closing 0, so a status that is not found yields that entry's
    // position, the catch-all.
    const auto found = std::find(kStatuses.begin(), kStatuses.end() - 1, status);
    return kCodes + static_cast<std::size_t>(found - kStatuses.begin());
}

// Reverses ResultIndex: 7 gives "7" and 65 gives "http_404". The last slot is tested before the
// table is read, because its closing entry would give "http_0".
std::string ServerMetrics::ResultLabel(std::size_t index) {
    if (index < kCodes) return std::to_string(index);
    if (index == kResults - 1) return "http_other";
    return "http_" + std::to_string(kStatuses[index - kCodes]);
}

void ServerMetrics::Answered(std::string_view operation, std::optional<int> code, int status,
                             std::chrono::nanoseconds took) {
    Operation& counted = operations_[OperationIndex(operation)];
    counted.results[ResultIndex(code, status)].fetch_add(1, std::memory_order_relaxed);
    const double seconds = std::chrono::duration<double>(took).count();
    // The first bound not below the time is the bucket, as the label le (less or equal) asks:
    // 0.003 s goes to bucket 3 (0.005), 12 s to bucket 14, past the bounds.
    const auto bucket = static_cast<std::size_t>(
        std::lower_bound(kBounds.begin(), kBounds.end(), seconds) - kBounds.begin());
    counted.buckets[bucket].fetch_add(1, std::memory_order_relaxed);
    // A negative duration would become a huge number as unsigned, so it adds 0 instead.
    counted.nanoseconds.fetch_add(
        static_cast<std::uint64_t>(std::max<std::int64_t>(0, took.count())),
        std::memory_order_relaxed);
    counted.count.fetch_add(1, std::memory_order_relaxed);
}

// Each kind has two neighbouring slots, address then account: kind 1 per account is slot 3.
void ServerMetrics::RateLimited(RequestKind kind, bool perAccount) {
    rateLimited_[static_cast<std::size_t>(kind) * 2 + (perAccount ? 1 : 0)].fetch_add(
        1, std::memory_order_relaxed);
}

std::string ServerMetrics::Text(std::size_t openConnections, std::size_t busyWorkers) const {
    std::string text;
    auto out = std::back_inserter(text);
    fmt::format_to(out,
                   "# HELP quistel_requests_total Requests answered, by operation and result "
                   "(the result code, or http_STATUS for an answer without one).\n"
                   "# TYPE quistel_requests_total counter\n");
    for (std::size_t op = 0; op < kOperations.size(); ++op)
        for (std::size_t result = 0; result < kResults; ++result) {
            const std::uint64_t count = operations_[op].results[result].load();
            if (count == 0) continue;
            fmt::format_to(out, "quistel_requests_total{{operation=\"{}\",result=\"{}\"}} {}\n",
                           kOperations[op], ResultLabel(result), count);
        }
    fmt::format_to(out,
                   "# HELP quistel_request_duration_seconds Time from a request's first byte "
                   "to its answer, by operation.\n"
                   "# TYPE quistel_request_duration_seconds histogram\n");
    for (std::size_t op = 0; op < kOperations.size(); ++op) {
        const Operation& counted = operations_[op];
        // Read just to skip operations without answers. The count printed below is the buckets'
        // sum, so it equals the +Inf bucket even when an answer is counted during the loop.
        const std::uint64_t count = counted.count.load();
        if (count == 0) continue;
        std::uint64_t cumulative = 0;
        for (std::size_t bucket = 0; bucket < counted.buckets.size(); ++bucket) {
            // Answered raises a single bucket per request, while the format wants running totals.
            cumulative += counted.buckets[bucket].load();
            const std::string le = bucket < kBounds.size() ? Bound(kBounds[bucket]) : "+Inf";
            fmt::format_to(out,
                           "quistel_request_duration_seconds_bucket{{operation=\"{}\",le=\"{}\"}} "
                           "{}\n",
                           kOperations[op], le, cumulative);
        }
        fmt::format_to(out, "quistel_request_duration_seconds_sum{{operation=\"{}\"}} {}\n",
                       kOperations[op], static_cast<double>(counted.nanoseconds.load()) / 1e9);
        fmt::format_to(out, "quistel_request_duration_seconds_count{{operation=\"{}\"}} {}\n",
                       kOperations[op], cumulative);
    }
    fmt::format_to(
        out,
        "# HELP quistel_archives_stored_total Uploads answered as stored (one sent again "
        "counts again).\n"
        "# TYPE quistel_archives_stored_total counter\n"
        "quistel_archives_stored_total {}\n",
        archivesStored_.load());
    fmt::format_to(out,
                   "# HELP quistel_rate_limited_total Requests refused as over their rate, by "
                   "kind and by what was counted.\n"
                   "# TYPE quistel_rate_limited_total counter\n");
    for (std::size_t kind = 0; kind < kKinds.size(); ++kind)
        for (std::size_t per = 0; per < 2; ++per)
            fmt::format_to(out, "quistel_rate_limited_total{{kind=\"{}\",per=\"{}\"}} {}\n",
                           kKinds[kind], per == 0 ? "address" : "account",
                           rateLimited_[kind * 2 + per].load());
    fmt::format_to(out,
                   "# HELP quistel_open_connections Connections open now.\n"
                   "# TYPE quistel_open_connections gauge\n"
                   "quistel_open_connections {}\n"
                   "# HELP quistel_busy_workers Workers serving a request now.\n"
                   "# TYPE quistel_busy_workers gauge\n"
                   "quistel_busy_workers {}\n",
                   openConnections, busyWorkers);
    return text;
}

}  // namespace quistel
