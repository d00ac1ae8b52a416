/*
 * Starts the built server program twice on one PostgreSQL database and checks that a redeem code's
 * limit holds across both, then runs the program's "codes" commands and checks what they refuse.
 * SetUp writes one settings file and picks one database, and both go to each server and each
 * command, so they all act on the same data. Requests are signed with the secrets of the shipped
 * defaults. In the race, two redemptions are spent in order first, then threads compete for the
 * third and the test judges their collected codes after joining them.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>

#include "ServerProcess.h"
#include "net/AccRecCode.h"
#include "net/AuthHelper.h"
#include "net/LoginSecrets.h"
#include "net/quistel.pb.h"
#include "platform/Settings.h"
#include "support/PostgresCluster.h"
#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace quistel::test {
namespace {

namespace fs = std::filesystem;

// Sent as the ut field and also worked into the token and the password digest, so the two parts of
// a request agree.
constexpr std::int64_t kNow = 1'718'424'000;

// What it takes to sign later requests for a registered account: its uid and the decrypted
// password.
struct Account {
    std::int32_t uid = 0;
    std::string password;
};

// The studio's commands and two servers on one PostgreSQL, as behind a load balancer.
class RedeemCodeTwoServersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip returns before a directory is made, so dir_ stays empty and TearDown has
        // nothing to remove.
        if (!fs::exists(ServerProgramPath()))
            GTEST_SKIP() << ServerProgramPath() << " is not built";
        dir_ = MakeTempDir("quistel-redeem-two-servers");
        address_ = FreshPostgresDatabase();
        settings_ = dir_ / "settings.json";
        // Requests of a fixed time, and no rate an address of many clients would reach.
        std::ofstream(settings_) << nlohmann::json{
            {"server",
             {{"store", {{"keyFile", (dir_ / "password.key").string()}}},
              {"limits",
               {{"requestAgeSeconds", 0},
                {"requestLeadSeconds", 0},
                {"registrationsPerAddress", 0},
                {"loginsPerAddress", 0},
                {"loginsPerAccount", 0}}}}}};
        // The settings file above names no secrets, so requests are signed with those of the
        // shipped defaults.
        secrets_ = LoginSecrets::FromSettings(
            Settings::Load(fs::path(QUISTEL_SOURCE_RESOURCES) / "config" / "defaults.json", {}));
    }
    void TearDown() override {
        // With an error code passed in, a failed removal is ignored instead of throwing out of
        // TearDown.
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    // The arguments are pasted into the command line as they are, so callers must quote values
    // holding ; or | themselves.
    ProgramRun Codes(const std::string& arguments) const {
        return RunCommand(ServerProgram() + " codes " + arguments + " --db '" + address_ +
                          "' --settings '" + settings_.string() + "'");
    }

    // Posts one message and parses the answer. No connection, a status other than 200 and a body
    // that does not parse all give nullopt. Each call has a client of its own, so racing threads
    // share no connection.
    template <class Answer>
    static std::optional<Answer> Call(const std::string& url, const std::string& path,
                                      const google::protobuf::Message& request) {
        httplib::Client client(url);
        client.set_connection_timeout(5);
        // A server that accepts the connection but stays silent makes the call fail instead of
        // holding up the join of the racing threads.
        client.set_read_timeout(20);
        const auto result = client.Post(("/" + path).c_str(), request.SerializeAsString(),
                                        "application/octet-stream");
        Answer answer;
        if (!result || result->status != 200 || !answer.ParseFromString(result->body))
            return std::nullopt;
        return answer;
    }

    std::optional<Account> Register(const std::string& url) const {
        quistel::AuthLogin registration;
        registration.set_ut(kNow);
        registration.set_token(AuthHelper::LoginToken(kNow, secrets_));
        const auto answer = Call<quistel::RAuthLogin>(url, "visitor-reg", registration);
        if (!answer || answer->code() != 1) return std::nullopt;
        // The password is decrypted with the answer's own ut, not with kNow.
        return Account{answer->uid(),
                       AuthHelper::DecryptB64Pwd(answer->pwd(), answer->ut(), secrets_)};
    }

    // The digest covers the password, the time and the uid, so the ut and uid set here must be the
    // same values that go into it.
    quistel::RedeemCode Request(const Account& account, const std::string& code,
                                const std::string& requestId) const {
        quistel::RedeemCode request;
        request.mutable_auth()->set_ut(kNow);
        request.mutable_auth()->set_uid(account.uid);
        request.mutable_auth()->set_pwd(
            AuthHelper::PasswordDigest(account.password, kNow, account.uid, secrets_));
        request.set_code(code);
        request.set_request(requestId);
        return request;
    }

    fs::path dir_;
    fs::path settings_;
    std::string address_;
    LoginSecrets secrets_;
};

TEST_F(RedeemCodeTwoServersTest, TheLastRedemptionGoesToOneAccountWhicheverServerItReached) {
    std::vector<std::unique_ptr<ServerProcess>> servers;
    std::vector<std::string> urls;
    for (int i = 0; i < 2; ++i) {
        // Port 0 lets the system pick a free port, so the real address is known only from
        // WaitForAddress. Waiting inside the loop also means the first server is up before the
        // second starts.
        servers.push_back(std::make_unique<ServerProcess>(
            std::vector<std::string>{"--port", "0", "--db", address_, "--settings",
                                     settings_.string()},
            dir_ / ("server" + std::to_string(i) + ".txt")));
        const auto url = servers.back()->WaitForAddress();
        ASSERT_TRUE(url) << servers.back()->Output();
        urls.push_back(*url);
    }
    // Added in lower case and shown in capitals; the requests below use both spellings for the
    // same code.
    const ProgramRun added = Codes("add launch-day '10000|500;20001|1' --max 3");
    ASSERT_EQ(added.exitCode, 0) << added.output;
    EXPECT_NE(added.output.find("added code LAUNCH-DAY: 10000|500;20001|1, at most 3 redemptions"),
              std::string::npos)
        << added.output;

    constexpr int kRacers = 12;
    std::vector<Account> accounts;
    for (int i = 0; i < 2 + kRacers; ++i) {
        // Of the 14 accounts, the even ones register on the first server and the odd ones on the
        // second. Racers then use both, so each server must accept accounts the other one made.
        const auto account = Register(urls[static_cast<std::size_t>(i % 2)]);
        ASSERT_TRUE(account);
        accounts.push_back(*account);
    }
    // Two of the three are taken, one on each server.
    for (int i = 0; i < 2; ++i) {
        // Both accounts send the same request id and both must be paid, so an id counts as a
        // repeat only within its own account.
        const auto answer = Call<quistel::RRedeemCode>(
            urls[static_cast<std::size_t>(i)], "redeem-code",
            Request(accounts[static_cast<std::size_t>(i)], "LAUNCH-DAY", "early-request-00000"));
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->code(), 1);
    }

    // The others race for the last one, each on both servers at once under one request id,
    // as a game that sent its request again after the first answer was lost.
    std::vector<std::thread> threads;
    // Two slots for each racer. A thread writes only its own element, so no lock is needed, and -1
    // stays out of the way of the codes checked below.
    std::vector<int> codes(2 * kRacers, -1);
    for (int t = 0; t < 2 * kRacers; ++t)
        threads.emplace_back([&, t] {
            // Threads 4 and 5, for example, both take account 2 + 2 = 4, one on each server. The
            // request id is built from the uid, so the two send the same id.
            const Account& account = accounts[static_cast<std::size_t>(2 + t / 2)];
            const auto answer = Call<quistel::RRedeemCode>(
                urls[static_cast<std::size_t>(t % 2)], "redeem-code",
                Request(account, "launch-day", "race-request-00000" + std::to_string(account.uid)));
            codes[static_cast<std::size_t>(t)] = answer ? answer->code() : -1;
        });
    // The codes may be read only after every join, which is what makes the threads' writes visible
    // here.
    for (auto& thread : threads) thread.join();

    int winners = 0;
    for (int i = 0; i < kRacers; ++i) {
        SCOPED_TRACE(i);
        const int first = codes[static_cast<std::size_t>(2 * i)];
        const int second = codes[static_cast<std::size_t>(2 * i + 1)];
        const int paidBefore = static_cast<int>(AccRecCode::CodePaidBefore);
        const int usedUp = static_cast<int>(AccRecCode::CodeUsedUp);
        // A winner gets 1 for one copy of its request and CodePaidBefore for the other. Two 1s
        // would mean it was paid twice; a 1 beside CodeUsedUp would mean its repeat was taken for
        // a new redemption.
        if (first == 1 || second == 1) {
            ++winners;
            EXPECT_TRUE((first == 1 && second == paidBefore) ||
                        (first == paidBefore && second == 1))
                << first << " " << second;
        } else {
            EXPECT_EQ(first, usedUp);
            EXPECT_EQ(second, usedUp);
        }
    }
    EXPECT_EQ(winners, 1);

    const ProgramRun listed = Codes("list");
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    // Both numbers are 3: the limit was 3, and two early redemptions plus one from the race make
    // 3. The winner's repeated request must not raise the count to 4.
    EXPECT_TRUE(std::regex_search(listed.output, std::regex(R"(\nLAUNCH-DAY +3 +3 )")))
        << listed.output;
}

TEST_F(RedeemCodeTwoServersTest, TheCommandsRefuseWhatTheyCannotKeep) {
    // The tables are made by the first server to open the database.
    ASSERT_EQ(Codes("list").exitCode, 0);
    EXPECT_NE(Codes("list").output.find("there is no redeem code"), std::string::npos);
    ASSERT_EQ(Codes("add GIFT '10000|5' --from 2024-06-01 --until 2024-07-01T00:00+08:00").exitCode,
              0);
    struct Case {
        const char* arguments;
        const char* message;
    };
    // The first row meets GIFT from above, whatever the case of its letters. The rows for OK must
    // each fail before storing anything, as the list at the end is searched for that code.
    const Case cases[] = {
        {"add gift '10000|1'", "there is a code GIFT already; it stays as it was"},
        {"add 'two words' '1|1'", "a code is 1 to 32 letters"},
        {"add OK '10000'", "rewards are written ITEM|COUNT"},
        {"add OK '10000|-5'", "rewards are written ITEM|COUNT"},
        // The game would pay nothing for an item it does not have.
        {"add OK '10000|5;2001|1'", "item 2001 is none of the game's items"},
        {"add OK '10000|5' --max 0", "--max is a number of redemptions above 0"},
        {"add OK '10000|5' --until 2024-02-30", "--until takes a date"},
        {"add OK '10000|5' --from 2024-07-01 --until 2024-06-01", "--until must come after --from"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = Codes(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    const ProgramRun listed = Codes("list");
    // The bare start date is read as midnight UTC. The end was given as midnight at +08:00, which
    // is 16:00 UTC on the day before.
    EXPECT_NE(listed.output.find("2024-06-01 00:00:00  2024-06-30 16:00:00"), std::string::npos)
        << listed.output;
    // No refused command left a row behind, not even the one whose first reward was valid and only
    // its second was not.
    EXPECT_EQ(listed.output.find("OK "), std::string::npos) << listed.output;
}

}  // namespace
}  // namespace quistel::test
