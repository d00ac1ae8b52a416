/*
 * Drives a running server over HTTP and checks its /metrics and /health pages. The metrics test
 * first causes a known mix of successes, refusals and bad requests, then fetches the page once,
 * parses it with Samples and compares the counters with what was sent. The counts are exact, so an
 * extra request added to the test changes the expected numbers. The health test breaks the
 * database behind the server's back and expects the page to notice.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "ServerTestSupport.h"
#include "net/AccRecCode.h"
#include "net/AuthHelper.h"
#include "server/SaveArchiveText.h"

namespace quistel::test {
namespace {

// The samples of a Prometheus text exposition by name with labels; every other line must be
// a HELP or TYPE comment, each family's TYPE before its samples.
std::map<std::string, double> Samples(const std::string& text) {
    // Group 1 is the name, group 2 the optional label block with its braces, and group 3 the
    // value. Only single spaces are accepted between the parts, so a line with a trailing
    // timestamp is reported as a failure.
    static const std::regex kSample(R"(^([a-zA-Z_:][a-zA-Z0-9_:]*)(\{[^}]*\})? (\S+)$)");
    static const std::regex kComment(R"(^# (HELP|TYPE) ([a-zA-Z_:][a-zA-Z0-9_:]*) .+$)");
    std::map<std::string, double> samples;
    std::map<std::string, std::string> types;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, kComment)) {
            // The type is the word after the last space, so "# TYPE x counter" records "counter"
            // for x. HELP lines are accepted and dropped.
            if (match[1] == "TYPE") types[match[2]] = line.substr(line.rfind(' ') + 1);
            continue;
        }
        if (!std::regex_match(line, match, kSample)) {
            ADD_FAILURE() << "not a sample: " << line;
            continue;
        }
        // A histogram declares its TYPE under the bare name, while its samples add a suffix:
        // quistel_request_duration_seconds_bucket belongs to quistel_request_duration_seconds. The
        // suffix is cut only when the full name has no TYPE of its own, so a plain counter that
        // happens to end in _count keeps its name.
        std::string family = match[1];
        for (const char* suffix : {"_bucket", "_sum", "_count"})
            if (family.ends_with(suffix) && !types.contains(family))
                family.resize(family.size() - std::string(suffix).size());
        EXPECT_TRUE(types.contains(family)) << "no TYPE before " << line;
        // The key is the name followed by the label block exactly as sent, so lookups must spell
        // the labels in the server's order. Without labels the second group is empty and the key
        // is the bare name.
        samples[std::string(match[1]) + std::string(match[2])] = std::stod(match[3]);
    }
    return samples;
}

class ServerPagesTest : public ServerTest {
  protected:
    // Returns the page's text, or an empty string after recording a failure, in which case Samples
    // yields an empty map and the later lookups fail as well.
    std::string Metrics() {
        const auto result = client_->Get("/metrics");
        if (!result) {
            ADD_FAILURE() << "no answer to /metrics";
            return {};
        }
        EXPECT_EQ(result->status, 200);
        EXPECT_TRUE(result->get_header_value("Content-Type").starts_with("text/plain"));
        return result->body;
    }
};

TEST_F(ServerPagesTest, MetricsCountRequestsByOperationAndResultTheirTimesArchivesAndRefusals) {
    ServerOptions options = Options();
    // Two registrations fit the limit, so the third one below must be turned away with TryLater.
    options.limits.registrations.perAddress = 2;
    StartServer(options);
    const Guest guest = RegisterGuest();
    RegisterGuest();
    quistel::AuthLogin third;
    third.set_ut(kNow);
    third.set_token(AuthHelper::LoginToken(kNow, secrets_));
    ASSERT_EQ(Call<quistel::RAuthLogin>("visitor-reg", third).code(),
              static_cast<int>(AccRecCode::TryLater));
    const std::string archive =
        SaveArchiveText::Of(nlohmann::ordered_json{{"UT", "5"}, {"Money", 1}});
    ASSERT_EQ(Call<quistel::RCode>("save-archive", SaveRequest(guest, archive, 5)).code(), 1);
    // Version 4 is older than the 5 just stored, so this upload is refused and must not count as a
    // stored archive.
    ASSERT_EQ(Call<quistel::RCode>("save-archive", SaveRequest(guest, archive, 4)).code(),
              static_cast<int>(AccRecCode::SaveOutdated));
    ASSERT_EQ(Call<quistel::Archive>("get-arch-v", AuthFor(Guest{guest.uid, "wrong"})).code(),
              static_cast<int>(AccRecCode::PswError));
    // These two assertions ask only for some answer. That the statuses are 405 and 404 is checked
    // through the counters below.
    ASSERT_TRUE(client_->Get("/init"));
    ASSERT_TRUE(client_->Post("/no-such-thing", "", "application/octet-stream"));

    const auto samples = Samples(Metrics());
    const auto value = [&](const std::string& key) {
        const auto found = samples.find(key);
        // A missing sample reads as -1, which no counter can be. The check for 0 uploads limited
        // per account therefore also proves that the server lists that sample before anything was
        // counted in it.
        return found == samples.end() ? -1.0 : found->second;
    };
    // The result label holds the numeric code of the reply: of three registrations, two got 1 and
    // the third got 25, the TryLater asserted above.
    EXPECT_EQ(value(R"(quistel_requests_total{operation="visitor-reg",result="1"})"), 2);
    EXPECT_EQ(value(R"(quistel_requests_total{operation="visitor-reg",result="25"})"), 1);
    EXPECT_EQ(value(R"(quistel_requests_total{operation="save-archive",result="1"})"), 1);
    EXPECT_EQ(value(R"(quistel_requests_total{operation="save-archive",result="24"})"), 1);
    EXPECT_EQ(value(R"(quistel_requests_total{operation="get-arch-v",result="9"})"), 1);
    EXPECT_EQ(value(R"(quistel_requests_total{operation="init",result="http_405"})"), 1);
    // An unknown path is counted under "other" and not under the name the client sent.
    EXPECT_EQ(value(R"(quistel_requests_total{operation="other",result="http_404"})"), 1);
    EXPECT_EQ(value("quistel_archives_stored_total"), 1);
    EXPECT_EQ(value(R"(quistel_rate_limited_total{kind="registration",per="address"})"), 1);
    EXPECT_EQ(value(R"(quistel_rate_limited_total{kind="upload",per="account"})"), 0);
    // The one answering, and under load the worker of the request before it still letting go.
    EXPECT_GE(value("quistel_open_connections"), 1);
    EXPECT_LE(value("quistel_open_connections"), 2);
    EXPECT_GE(value("quistel_busy_workers"), 1) << "the one answering";
    EXPECT_LE(value("quistel_busy_workers"), 2);

    // The histogram of an operation rises to its count.
    double previous = 0;
    // Prometheus buckets are cumulative: each counts the requests that took at most its bound, so
    // the values may not fall and +Inf holds all three registrations. A missing bucket reads as -1
    // and fails the comparison, as previous starts at 0.
    for (const char* le : {"0.0005", "0.001", "0.0025", "0.005", "0.01", "0.025", "0.05", "0.1",
                           "0.25", "0.5", "1", "2.5", "5", "10", "+Inf"}) {
        const double bucket = value(
            std::string(R"(quistel_request_duration_seconds_bucket{operation="visitor-reg",le=")") +
            le + "\"}");
        EXPECT_GE(bucket, previous) << le;
        previous = bucket;
    }
    EXPECT_EQ(previous, 3);
    EXPECT_EQ(value(R"(quistel_request_duration_seconds_count{operation="visitor-reg"})"), 3);
    EXPECT_GT(value(R"(quistel_request_duration_seconds_sum{operation="visitor-reg"})"), 0);
}

TEST_F(ServerPagesTest, HealthSaysWhetherTheStoreAnswers) {
    const auto healthy = client_->Get("/health");
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->status, 200);
    EXPECT_EQ(healthy->body, "ok\n");
    const auto posted = client_->Post("/health", "", "application/octet-stream");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 405);
    EXPECT_EQ(posted->get_header_value("Allow"), "GET");

    // Removes a table through a second connection while the server runs. The change from 200 to
    // 503 shows that the page asks the store and does not merely report a live process.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "server.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE schema_version", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const auto broken = client_->Get("/health");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->status, 503);
    EXPECT_EQ(broken->body, "unavailable\n");
}

}  // namespace
}  // namespace quistel::test
