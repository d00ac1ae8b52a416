#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quistel {

// How many requests each key (an address, an account) may make: a bucket per key holds up to
// a minute's allowance and fills again at that rate, so a client may use a minute's share at
// once and then goes at the rate. A key whose bucket is full again is forgotten, and no more
// than a bounded number of keys are kept: past that a new key is let through uncounted
// rather than turned away. Thread-safe.
class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;

    // perMinute 0 lets everything through and keeps nothing.
    explicit RateLimiter(std::size_t perMinute, std::size_t mostKeys = 100'000);

    // Whether one more request of this key is allowed now; an allowed one is counted.
    bool Allow(std::string_view key) { return Allow(key, Clock::now()); }
    bool Allow(std::string_view key, Clock::time_point now);

    std::size_t PerMinute() const { return perMinute_; }

  private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point at{};
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
        Clock::time_point pruned{};
    };
    static constexpr std::size_t kShards = 16;

    // The tokens the bucket holds at now.
    double Filled(const Bucket& bucket, Clock::time_point now) const;
    // Forgets the keys whose buckets are full again, at most once a second.
    void Prune(Shard& shard, Clock::time_point now);

    const std::size_t perMinute_;
    const double perSecond_;
    const std::size_t mostPerShard_;
    std::array<Shard, kShards> shards_;
};

}  // namespace quistel
