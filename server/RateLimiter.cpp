/*
 * Keeps a token bucket for each key, spread over shards with a mutex each, so that keys in
 * different shards do not wait for one another. Allow works out a bucket's refill when the key is
 * next seen, so no timer is needed.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <functional>

namespace quistel {

// The default of 100000 keys gives each shard 6250; the floor of 1 keeps a small mostKeys from
// leaving a shard no room.
RateLimiter::RateLimiter(std::size_t perMinute, std::size_t mostKeys)
    : perMinute_(perMinute),
      perSecond_(static_cast<double>(perMinute) / 60.0),
      mostPerShard_(std::max<std::size_t>(1, mostKeys / kShards)) {}

double RateLimiter::Filled(const Bucket& bucket, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - bucket.at).count();
    return std::min(static_cast<double>(perMinute_),
                    bucket.tokens + std::max(0.0, seconds) * perSecond_);
}

void RateLimiter::Prune(Shard& shard, Clock::time_point now) {
    if (now - shard.pruned < std::chrono::seconds(1)) return;
    shard.pruned = now;
    std::erase_if(shard.buckets, [&](const auto& entry) {
        return Filled(entry.second, now) >= static_cast<double>(perMinute_);
    });
}

bool RateLimiter::Allow(std::string_view key, Clock::time_point now) {
    if (perMinute_ == 0) return true;
    Shard& shard = shards_[std::hash<std::string_view>{}(key) % kShards];
    std::lock_guard lock(shard.mutex);
    auto found = shard.buckets.find(std::string(key));
    if (found == shard.buckets.end()) {
        if (shard.buckets.size() >= mostPerShard_) Prune(shard, now);
        if (shard.buckets.size() >= mostPerShard_) return true;
        shard.buckets.emplace(std::string(key), Bucket{static_cast<double>(perMinute_) - 1.0, now});
        return true;
    }
    Bucket& bucket = found->second;
    const double tokens = Filled(bucket, now);
    // A refusal leaves the bucket untouched, so the part of a token gained so far is not lost.
    if (tokens < 1.0) return false;
    bucket.tokens = tokens - 1.0;
    bucket.at = now;
    return true;
}

}  // namespace quistel
