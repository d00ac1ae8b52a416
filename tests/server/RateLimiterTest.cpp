#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "server/ClientAddress.h"
#include "server/RateLimiter.h"

namespace quistel::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RateLimiterTest, AMinutesShareComesAtOnceThenAtTheRate) {
    RateLimiter limiter(6);
    const auto start = RateLimiter::Clock::now();
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(limiter.Allow("1.2.3.4", start)) << i;
    EXPECT_FALSE(limiter.Allow("1.2.3.4", start));
    EXPECT_TRUE(limiter.Allow("5.6.7.8", start)) << "another key has its own share";
    // Six a minute: one more every ten seconds, and a refusal does not count.
    EXPECT_FALSE(limiter.Allow("1.2.3.4", start + seconds(9)));
    EXPECT_TRUE(limiter.Allow("1.2.3.4", start + seconds(10)));
    EXPECT_FALSE(limiter.Allow("1.2.3.4", start + seconds(11)));
    // Quiet for a long time, it has a minute's share again, and no more.
    const auto later = start + std::chrono::hours(1);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(limiter.Allow("1.2.3.4", later)) << i;
    EXPECT_FALSE(limiter.Allow("1.2.3.4", later));
}

TEST(RateLimiterTest, NoRateLetsEverythingThrough) {
    RateLimiter limiter(0);
    const auto now = RateLimiter::Clock::now();
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limiter.Allow("1.2.3.4", now));
}

TEST(RateLimiterTest, KeysPastTheBoundAreLetThroughAndForgottenOnesMakeRoom) {
    // One key per shard at most; sixteen shards.
    RateLimiter limiter(1, 16);
    const auto start = RateLimiter::Clock::now();
    for (int i = 0; i < 200; ++i) limiter.Allow("client-" + std::to_string(i), start);
    // Every shard is full: a newcomer is not counted, so nothing holds it back.
    EXPECT_TRUE(limiter.Allow("newcomer", start));
    EXPECT_TRUE(limiter.Allow("newcomer", start));
    // A minute on, the buckets kept are full again and are forgotten for new keys.
    const auto later = start + seconds(61);
    EXPECT_TRUE(limiter.Allow("newcomer", later));
    EXPECT_FALSE(limiter.Allow("newcomer", later + milliseconds(10)));
}

TEST(ClientAddressTest, AClientIsTheNearestAddressNotATrustedProxy) {
    const ClientAddress addresses({"10.0.0.1", "10.0.0.2", "::1"});
    struct Case {
        const char* peer;
        const char* forwardedFor;
        const char* client;
    };
    const Case cases[] = {
        {"203.0.113.5", "", "203.0.113.5"},
        {"203.0.113.5", "198.51.100.9", "203.0.113.5"},
        {"10.0.0.1", "198.51.100.9", "198.51.100.9"},
        {"10.0.0.1", "192.0.2.1, 198.51.100.9", "198.51.100.9"},
        {"10.0.0.1", "198.51.100.9, 10.0.0.2", "198.51.100.9"},
        {"10.0.0.1", "", "10.0.0.1"},
        {"10.0.0.1", "not an address", "10.0.0.1"},
        {"10.0.0.1", " 198.51.100.9 ", "198.51.100.9"},
        {"::ffff:10.0.0.1", "2001:db8::7", "2001:db8::7"},
        {"::ffff:203.0.113.5", "", "203.0.113.5"},
        {"0:0:0:0:0:0:0:1", "[2001:DB8::8]", "2001:db8::8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addresses.Of(c.peer, c.forwardedFor), c.client)
            << c.peer << " / " << c.forwardedFor;
}

TEST(ClientAddressTest, AnIpv6ClientIsCountedByItsNetwork) {
    EXPECT_EQ(ClientAddress::CountedAs("203.0.113.5"), "203.0.113.5");
    EXPECT_EQ(ClientAddress::CountedAs("2001:db8:1:2:aaaa::1"), "2001:db8:1:2::/64");
    EXPECT_EQ(ClientAddress::CountedAs("2001:db8:1:2:bbbb::9"), "2001:db8:1:2::/64");
    EXPECT_NE(ClientAddress::CountedAs("2001:db8:1:3::1"), "2001:db8:1:2::/64");
}

}  // namespace
}  // namespace quistel::test
