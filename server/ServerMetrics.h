#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/RequestGuard.h"

namespace quistel {

// What the server has done since it started, for a Prometheus scraper ("/metrics"): the
// requests answered by operation and result, how long they took, the archives stored and
// the requests refused as over their rate. Counting is lock-free; thread-safe.
class ServerMetrics {
  public:
    // The operations and the server's own pages; any other path counts as "other".
    static constexpr std::array<std::string_view, 11> kOperations = {
        "init",         "visitor-reg", "wx-verify", "cid-check", "get-arch-v", "get-archive",
        "save-archive", "redeem-code", "health",    "metrics",   "other"};

    // An answer given: of an operation with its result code, or (code nullopt) an HTTP
    // answer with no result code of its status; took is from the request's first byte.
    void Answered(std::string_view operation, std::optional<int> code, int status,
                  std::chrono::nanoseconds took);
    void ArchiveStored() { archivesStored_.fetch_add(1, std::memory_order_relaxed); }
    void RateLimited(RequestKind kind, bool perAccount);

    // The text exposition, with the connections open and the workers busy now.
    std::string Text(std::size_t openConnections, std::size_t busyWorkers) const;

  private:
    // Result codes from 0 to 63; then HTTP statuses, the last slot for any other.
    static constexpr std::array<int, 11> kStatuses = {400, 404, 405, 408, 413, 414,
                                                      415, 431, 500, 503, 0};
    static constexpr std::size_t kCodes = 64;
    static constexpr std::size_t kResults = kCodes + kStatuses.size();
    static constexpr std::array<double, 14> kBounds = {
        0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};

    struct Operation {
        std::array<std::atomic<std::uint64_t>, kResults> results{};
        // The last bucket counts what is past every bound.
        std::array<std::atomic<std::uint64_t>, kBounds.size() + 1> buckets{};
        std::atomic<std::uint64_t> nanoseconds{0};
        std::atomic<std::uint64_t> count{0};
    };

    static std::size_t OperationIndex(std::string_view operation);
    static std::size_t ResultIndex(std::optional<int> code, int status);
    static std::string ResultLabel(std::size_t index);

    std::array<Operation, kOperations.size()> operations_{};
    std::atomic<std::uint64_t> archivesStored_{0};
    std::array<std::atomic<std::uint64_t>, 6> rateLimited_{};
};

}  // namespace quistel
