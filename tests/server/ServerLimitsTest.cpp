/*
 * Checks how ServerLimits::FromSettings turns the limits part of the settings into a ServerLimits,
 * and how ThrottledLog thins out a run of lines. The limits tests take their input from settings
 * built in memory or from the shipped defaults.json, and compare the result with expected values
 * or with a default-constructed ServerLimits. The log test hands its own times to Write, so a
 * window of a minute passes without waiting. Both the bad-settings test and the log test read what
 * was logged through a ScopedLogCapture that must exist before the code under test runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Settings.h"
#include "server/ServerLimits.h"
#include "server/ThrottledLog.h"

namespace quistel::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Nests the given object so that a key such as maxBodyBytes ends up at
// /server/limits/maxBodyBytes, the path that the log lines checked below also name.
Settings WithLimits(nlohmann::json limits) {
    return Settings(nlohmann::json{{"server", {{"limits", std::move(limits)}}}});
}

TEST(ServerLimitsTest, SettingsTuneEachLimitAndNoneMeansTheDefaults) {
    const ServerLimits defaults;
    const ServerLimits none = ServerLimits::FromSettings(Settings());
    EXPECT_EQ(none.maxBodyBytes, defaults.maxBodyBytes);
    EXPECT_EQ(none.maxConnections, defaults.maxConnections);
    EXPECT_EQ(none.headerTime, defaults.headerTime);

    // The numbers all differ, so a limit filled from the wrong key would show up as a wrong value.
    const ServerLimits tuned = ServerLimits::FromSettings(WithLimits(
        {{"maxBodyBytes", 1000}, {"maxHeaderBytes", 2000}, {"maxHeaderCount", 3},
         {"headerSeconds", 4}, {"requestSeconds", 5}, {"idleSeconds", 6},
         {"maxConnections", 7}, {"workers", 8}, {"maxArchiveBytes", 9},
         {"requestAgeSeconds", 10}, {"requestLeadSeconds", 11},
         {"registrationsPerAddress", 12}, {"loginsPerAddress", 13}, {"loginsPerAccount", 14},
         {"uploadsPerAddress", 15}, {"uploadsPerAccount", 0},
         {"trustedProxies", {"10.0.0.1", "fd00::1"}}}));
    EXPECT_EQ(tuned.maxBodyBytes, 1000u);
    EXPECT_EQ(tuned.maxHeaderBytes, 2000u);
    EXPECT_EQ(tuned.maxHeaderCount, 3u);
    EXPECT_EQ(tuned.headerTime, seconds(4));
    EXPECT_EQ(tuned.requestTime, seconds(5));
    EXPECT_EQ(tuned.idleTime, seconds(6));
    EXPECT_EQ(tuned.maxConnections, 7u);
    EXPECT_EQ(tuned.workers, 8u);
    EXPECT_EQ(tuned.maxArchiveBytes, 9u);
    EXPECT_EQ(tuned.requestAge, seconds(10));
    EXPECT_EQ(tuned.requestLead, seconds(11));
    EXPECT_EQ(tuned.registrations.perAddress, 12u);
    EXPECT_EQ(tuned.logins.perAddress, 13u);
    EXPECT_EQ(tuned.logins.perAccount, 14u);
    EXPECT_EQ(tuned.uploads.perAddress, 15u);
    // Zero is a valid rate here, while the table of bad values below shows it refused for
    // maxConnections and workers.
    EXPECT_EQ(tuned.uploads.perAccount, 0u) << "no rate";
    EXPECT_EQ(tuned.trustedProxies, (std::vector<std::string>{"10.0.0.1", "fd00::1"}));
}

TEST(ServerLimitsTest, TheShippedSettingsJudgeTimesCountRatesAndBoundArchives) {
    // Reads the real defaults.json from the source resources, so an edit to that file can fail
    // this test.
    const ServerLimits shipped = ServerLimits::FromSettings(
        Settings::Load(std::filesystem::path(QUISTEL_SOURCE_RESOURCES) / "config" / "defaults.json",
                       {}));
    EXPECT_GT(shipped.requestAge.count(), 0);
    EXPECT_GT(shipped.requestLead.count(), 0);
    // 1024 * 1024 is 1,048,576 bytes, compared exactly: changing the shipped size means changing
    // this line too.
    EXPECT_EQ(shipped.maxArchiveBytes, 1024u * 1024u);
    for (const ServerLimits::Rate* rate : {&shipped.registrations, &shipped.logins, &shipped.uploads})
        EXPECT_GT(rate->perAddress, 0u);
    EXPECT_GT(shipped.logins.perAccount, 0u);
    EXPECT_GT(shipped.uploads.perAccount, 0u);
    EXPECT_TRUE(shipped.trustedProxies.empty());
}

TEST(ServerLimitsTest, AnUnusableSettingKeepsItsDefaultAndSaysSo) {
    const ServerLimits defaults;
    // Covers zero, negative numbers, wrong types, a fraction, null and a number too large for 32
    // bits (1LL << 40 is 1,099,511,627,776). In the last row one entry is no address, and that is
    // enough to drop the whole list, its good entry included.
    const std::pair<const char*, nlohmann::json> bad[] = {
        {"maxConnections", 0},      {"maxConnections", -3},   {"maxBodyBytes", "16M"},
        {"headerSeconds", 1.5},     {"idleSeconds", nullptr}, {"maxHeaderBytes", 1LL << 40},
        {"requestSeconds", {1, 2}}, {"maxBodyBytes", true},
        {"workers", 0},             {"requestAgeSeconds", -1}, {"uploadsPerAccount", "ten"},
        {"trustedProxies", "10.0.0.1"}, {"trustedProxies", {"10.0.0.1", "gateway"}},
    };
    for (const auto& [name, value] : bad) {
        SCOPED_TRACE(std::string(name) + " = " + value.dump());
        // A new capture for each row keeps the warning of an earlier row from satisfying the check
        // at the end of this one.
        ScopedLogCapture log;
        const ServerLimits limits = ServerLimits::FromSettings(WithLimits({{name, value}}));
        // Every limit named in the table is compared on every pass, so a bad value must neither
        // take effect nor disturb its neighbours.
        EXPECT_EQ(limits.maxConnections, defaults.maxConnections);
        EXPECT_EQ(limits.maxBodyBytes, defaults.maxBodyBytes);
        EXPECT_EQ(limits.maxHeaderBytes, defaults.maxHeaderBytes);
        EXPECT_EQ(limits.headerTime, defaults.headerTime);
        EXPECT_EQ(limits.requestTime, defaults.requestTime);
        EXPECT_EQ(limits.idleTime, defaults.idleTime);
        EXPECT_EQ(limits.workers, defaults.workers);
        EXPECT_EQ(limits.requestAge, defaults.requestAge);
        EXPECT_EQ(limits.uploads.perAccount, defaults.uploads.perAccount);
        EXPECT_TRUE(limits.trustedProxies.empty());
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
