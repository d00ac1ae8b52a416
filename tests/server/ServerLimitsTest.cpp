#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Settings.h"
#include "server/ServerLimits.h"
#include "server/ThrottledLog.h"

namespace quistel::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

Settings WithLimits(nlohmann::json limits) {
    return Settings(nlohmann::json{{"server", {{"limits", std::move(limits)}}}});
}

TEST(ServerLimitsTest, SettingsTuneEachLimitAndNoneMeansTheDefaults) {
    const ServerLimits defaults;
    const ServerLimits none = ServerLimits::FromSettings(Settings());
    EXPECT_EQ(none.maxBodyBytes, defaults.maxBodyBytes);
    EXPECT_EQ(none.maxConnections, defaults.maxConnections);
    EXPECT_EQ(none.headerTime, defaults.headerTime);

    const ServerLimits tuned = ServerLimits::FromSettings(
        WithLimits({{"maxBodyBytes", 1000}, {"maxHeaderBytes", 2000}, {"maxHeaderCount", 3},
                    {"headerSeconds", 4}, {"requestSeconds", 5}, {"idleSeconds", 6},
                    {"maxConnections", 7}}));
    EXPECT_EQ(tuned.maxBodyBytes, 1000u);
    EXPECT_EQ(tuned.maxHeaderBytes, 2000u);
    EXPECT_EQ(tuned.maxHeaderCount, 3u);
    EXPECT_EQ(tuned.headerTime, seconds(4));
    EXPECT_EQ(tuned.requestTime, seconds(5));
    EXPECT_EQ(tuned.idleTime, seconds(6));
    EXPECT_EQ(tuned.maxConnections, 7u);
}

TEST(ServerLimitsTest, AnUnusableSettingKeepsItsDefaultAndSaysSo) {
    const ServerLimits defaults;
    const std::pair<const char*, nlohmann::json> bad[] = {
        {"maxConnections", 0},      {"maxConnections", -3},   {"maxBodyBytes", "16M"},
        {"headerSeconds", 1.5},     {"idleSeconds", nullptr}, {"maxHeaderBytes", 1LL << 40},
        {"requestSeconds", {1, 2}}, {"maxBodyBytes", true},
    };
    for (const auto& [name, value] : bad) {
        SCOPED_TRACE(std::string(name) + " = " + value.dump());
        ScopedLogCapture log;
        const ServerLimits limits = ServerLimits::FromSettings(WithLimits({{name, value}}));
        EXPECT_EQ(limits.maxConnections, defaults.maxConnections);
        EXPECT_EQ(limits.maxBodyBytes, defaults.maxBodyBytes);
        EXPECT_EQ(limits.maxHeaderBytes, defaults.maxHeaderBytes);
        EXPECT_EQ(limits.headerTime, defaults.headerTime);
        EXPECT_EQ(limits.requestTime, defaults.requestTime);
        EXPECT_EQ(limits.idleTime, defaults.idleTime);
        EXPECT_TRUE(log.Contains(std::string("/server/limits/") + name)) << name;
    }
}

TEST(ThrottledLogTest, AFewLinesAWindowGetThroughAndTheNextWindowCountsTheRest) {
    const auto start = ThrottledLog::Clock::time_point() + seconds(1000);
    ThrottledLog throttled(3, seconds(60));
    ScopedLogCapture log;
    for (int i = 0; i < 10; ++i)
        throttled.Write(spdlog::level::info, "line " + std::to_string(i), start + seconds(i));
    throttled.Write(spdlog::level::info, "later", start + seconds(61));
    throttled.Write(spdlog::level::info, "after", start + seconds(62));
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                               "line 0", "line 1", "line 2",
                               "later (7 more like it left out of the log)", "after"}));
}

}  // namespace
}  // namespace quistel::test
