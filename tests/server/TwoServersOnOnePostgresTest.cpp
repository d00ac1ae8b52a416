/*
 * Runs two server processes against a single fresh Postgres database and checks that concurrent,
 * out-of-order uploads leave the newest save of each account readable from both. The fixture
 * supplies a temporary directory and the database address; the test writes one settings file,
 * starts the servers on it and registers accounts on alternate servers. Client threads then upload
 * shuffled versions and tally the reply codes under a mutex. The threads must be joined before the
 * tally is read and the final archives are fetched, since the newest version is not settled until
 * then.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "ServerProcess.h"
#include "net/AccRecCode.h"
#include "net/ArchiveVersion.h"
#include "net/AuthHelper.h"
#include "net/LoginSecrets.h"
#include "net/quistel.pb.h"
#include "platform/Settings.h"
#include "server/SaveArchiveText.h"
#include "support/PostgresCluster.h"
#include "support/TestEnvironment.h"

namespace quistel::test {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kNow = 1'718'424'000;

LoginSecrets ShippedSecrets() {
    return LoginSecrets::FromSettings(
        Settings::Load(fs::path(QUISTEL_SOURCE_RESOURCES) / "config" / "defaults.json", {}));
}

// The archive the game would upload of a save made at version.
std::string ArchiveOf(std::int64_t version) {
    // Money is the offset from kNow, so each version yields its own text: version kNow + 95
    // carries Money 95. Comparing texts at the end therefore shows which upload was kept.
    return SaveArchiveText::Of(nlohmann::ordered_json{
        {"UT", std::to_string(version)}, {"Money", static_cast<int>(version - kNow)}});
}

std::unique_ptr<httplib::Client> Client(const std::string& address) {
    auto client = std::make_unique<httplib::Client>(address);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_connection_timeout(5);
    client->set_read_timeout(20);
    return client;
}

// The answer to one request, or a failed test when there is none.
template <class Answer>
std::optional<Answer> Call(httplib::Client& client, const std::string& path,
                           const google::protobuf::Message& request) {
    const auto result =
        client.Post(("/" + path).c_str(), request.SerializeAsString(), "application/octet-stream");
    Answer answer;
    // No reply, a status other than 200 and a body that does not parse all end as nullopt, so
    // callers need one check. A save refused as outdated is still an answer, with the reason in
    // its code.
    if (!result || result->status != 200 || !answer.ParseFromString(result->body))
        return std::nullopt;
    return answer;
}

struct Account {
    std::int32_t uid = 0;
    std::string password;
};

class TwoServersOnOnePostgresTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(ServerProgramPath())) GTEST_SKIP() << ServerProgramPath() << " is not built";
        dir_ = MakeTempDir("quistel-two-servers");
        address_ = FreshPostgresDatabase();
    }
    void TearDown() override {
        std::error_code ec;
        // TearDown also runs after the skip in SetUp, when no directory was made and dir_ is still
        // empty. The error code overload keeps a failed removal from throwing.
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    std::string address_;
};

TEST_F(TwoServersOnOnePostgresTest, InterleavedUploadsOutOfOrderLeaveEveryAccountsNewestArchive) {
    // Both servers read this one file, and so the same key file path. The stream that writes it is
    // a temporary, closed at the end of its statement, so the file is complete before a server
    // starts.
    const fs::path settings = dir_ / "settings.json";
    // Requests of a fixed time, and far more uploads a minute than a player makes.
    std::ofstream(settings) << nlohmann::json{
        {"server",
         {{"store",
           {{"keyFile", (dir_ / "password.key").string()}, {"archiveHistory", 4},
            {"connections", 4}}},
          {"limits",
           {{"requestAgeSeconds", 0},
            {"requestLeadSeconds", 0},
            {"uploadsPerAddress", 0},
            {"uploadsPerAccount", 0}}}}}};
    std::vector<std::unique_ptr<ServerProcess>> servers;
    std::vector<std::string> urls;
    for (int i = 0; i < 2; ++i) {
        servers.push_back(std::make_unique<ServerProcess>(
            std::vector<std::string>{"--port", "0", "--db", address_, "--settings",
                                     settings.string()},
            dir_ / ("server" + std::to_string(i) + ".txt")));
        const auto url = servers.back()->WaitForAddress();
        ASSERT_TRUE(url) << servers.back()->Output();
        urls.push_back(*url);
    }

    const LoginSecrets secrets = ShippedSecrets();
    const auto auth = [&](const Account& account) {
        quistel::UserAuth identity;
        identity.set_ut(kNow);
        identity.set_uid(account.uid);
        // The digest is made from the time and uid sent beside it, so they must agree. Client
        // threads call this at once; it just reads secrets and the account, which outlive the
        // join.
        identity.set_pwd(AuthHelper::PasswordDigest(account.password, kNow, account.uid, secrets));
        return identity;
    };
    // Accounts made on either server log in on both.
    std::vector<Account> accounts;
    for (int i = 0; i < 4; ++i) {
        // Accounts 0 and 2 register on the first server, 1 and 3 on the second. The assertions
        // here may return early because no client thread is running yet.
        auto client = Client(urls[static_cast<std::size_t>(i % 2)]);
        quistel::AuthLogin registration;
        registration.set_ut(kNow);
        registration.set_token(AuthHelper::LoginToken(kNow, secrets));
        const auto answer = Call<quistel::RAuthLogin>(*client, "visitor-reg", registration);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->code(), 1);
        accounts.push_back({answer->uid(), AuthHelper::DecryptB64Pwd(answer->pwd(), answer->ut(), secrets)});
    }

    // Each client uploads a save of every account at each of its versions, in an order of its
    // own, spreading them over both servers; the clients' versions interleave.
    constexpr int kClients = 8;
    constexpr int kVersionsEach = 12;
    std::mutex mutex;
    std::map<int, int> codes;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            std::mt19937 random(static_cast<unsigned>(c) * 7919u);
            std::vector<std::unique_ptr<httplib::Client>> connections;
            for (const std::string& url : urls) connections.push_back(Client(url));
            std::vector<std::pair<std::size_t, std::int64_t>> uploads;
            // Client c takes the offsets c, c + 8, c + 16 and so on: client 3 uploads 3, 11, up to
            // 91. No two clients share a version, and each has 4 * 12 = 48 uploads to shuffle.
            for (std::size_t a = 0; a < accounts.size(); ++a)
                for (int v = 0; v < kVersionsEach; ++v)
                    uploads.emplace_back(a, kNow + v * kClients + c);
            std::shuffle(uploads.begin(), uploads.end(), random);
            for (const auto& [a, version] : uploads) {
                quistel::SaveArchive request;
                *request.mutable_auth() = auth(accounts[a]);
                const std::string text = ArchiveOf(version);
                ArchiveVersion::Set(*request.mutable_arch(), version);
                request.mutable_arch()->set_archive(text);
                request.mutable_arch()->set_check(AuthHelper::ArchiveCheck(text, version, secrets));
                const auto answer = Call<quistel::RCode>(*connections[random() % 2], "save-archive",
                                                         request);
                // The lock covers the tally alone; holding it across the request would make the
                // uploads run one at a time.
                std::lock_guard lock(mutex);
                ++codes[answer ? answer->code() : -1];
            }
        });
    }
    for (auto& client : clients) client.join();

    const int total = kClients * kVersionsEach * static_cast<int>(accounts.size());
    EXPECT_EQ(codes[1] + codes[static_cast<int>(AccRecCode::SaveOutdated)], total)
        << "every upload is stored or refused as outdated; -1 counts those without an answer: "
        << codes[-1];
    EXPECT_GT(codes[static_cast<int>(AccRecCode::SaveOutdated)], 0) << "the uploads came out of order";

    // The last round is v = 11 and the last client c = 7, so the newest offset is 11 * 8 + 7 = 95.
    const std::int64_t newest = kNow + (kVersionsEach - 1) * kClients + kClients - 1;
    for (const Account& account : accounts) {
        for (const std::string& url : urls) {
            SCOPED_TRACE("account " + std::to_string(account.uid) + " on " + url);
            auto client = Client(url);
            const auto current = Call<quistel::Archive>(*client, "get-archive", auth(account));
            ASSERT_TRUE(current);
            EXPECT_EQ(current->code(), 1);
            EXPECT_EQ(ArchiveVersion::Of(*current), newest);
            EXPECT_EQ(current->archive(), ArchiveOf(newest));
        }
    }
}

}  // namespace
}  // namespace quistel::test
