/*
 * Starts the real server program as a child process and talks to it over HTTP, to check what only
 * the whole program shows: its options, settings file, log, exit code and handling of SIGTERM.
 * Each test gives the server a database in a directory of its own and, where it is to serve, waits
 * for its address before connecting. Requests that need signing use the secrets of the shipped
 * defaults, as the server does.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "ServerProcess.h"
#include "net/AccRecCode.h"
#include "net/ArchiveVersion.h"
#include "net/AuthHelper.h"
#include "net/LoginSecrets.h"
#include "net/quistel.pb.h"
#include "platform/Settings.h"
#include "support/TestEnvironment.h"

namespace quistel::test {
namespace {

namespace fs = std::filesystem;

class ServerCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip leaves dir_ empty, and TearDown checks for that before it removes anything.
        if (!fs::exists(ServerProgramPath())) GTEST_SKIP() << ServerProgramPath() << " is not built";
        dir_ = MakeTempDir("quistel-server-cli");
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(ServerCommandTest, ServesWithTheShippedSecretsUntilTerminated) {
    // Port 0 lets the system choose a free port, so tests running side by side do not collide;
    // WaitForAddress tells which one it was.
    ServerProcess server(
        {"--port", "0", "--db", (dir_ / "server.db").string(), "--review-version", "2.0.1"},
        dir_ / "out.txt");
    // This pid is passed to kill below. There 0 would mean the test's own process group and -1
    // every process it may signal, so the test must end here if the start failed.
    ASSERT_GT(server.Pid(), 0);
    const auto address = server.WaitForAddress();
    ASSERT_TRUE(address) << server.Output();
    // Without --bind the server listens on loopback, where plain HTTP is allowed.
    EXPECT_TRUE(address->starts_with("http://127.0.0.1:")) << *address;

    const auto secrets = LoginSecrets::FromSettings(
        Settings::Load(fs::path(QUISTEL_SOURCE_RESOURCES) / "config" / "defaults.json", {}));
    quistel::Init request;
    // A fixed time long past, and the answer must still be 1: unlike the requests of the upload
    // test below, this one need not be made about now.
    request.set_ut(1'718'424'000);
    request.set_magic(AuthHelper::InitMagic(request.ut(), secrets));
    httplib::Client client(*address);
    const auto result =
        client.Post("/init", request.SerializeAsString(), "application/octet-stream");
    ASSERT_TRUE(result);
    quistel::RInit answer;
    ASSERT_TRUE(answer.ParseFromString(result->body));
    EXPECT_EQ(answer.code(), 1);
    // The version given with --review-version comes back to the client under this key.
    EXPECT_EQ(answer.values().at("iosAV"), "2.0.1");

    kill(server.Pid(), SIGTERM);
    // Exit code 0 and the closing message show that the server handled the signal and shut down in
    // order, rather than being killed by it.
    EXPECT_EQ(server.WaitForExit(), 0) << server.Output();
    EXPECT_NE(server.Output().find("stopped"), std::string::npos) << server.Output();
}

TEST_F(ServerCommandTest, TakesItsLimitsOnClientsFromASettingsFile) {
    const fs::path settings = dir_ / "settings.json";
    std::ofstream(settings) << R"({"server": {"limits": {"maxHeaderCount": 10}}})";
    ServerProcess server({"--port", "0", "--db", (dir_ / "server.db").string(), "--settings",
                          settings.string()},
                         dir_ / "out.txt");
    ASSERT_GT(server.Pid(), 0);
    const auto address = server.WaitForAddress();
    ASSERT_TRUE(address) << server.Output();

    httplib::Client client(*address);
    // The few headers the client adds by itself stay within 10. An empty body still gets status
    // 200, as faults in a message are told by the code inside the answer.
    const auto plain = client.Post("/init", "", "application/octet-stream");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 200);
    httplib::Headers many;
    // Twelve headers exceed the limit of 10 whatever else the client sends. Status 431 is HTTP's
    // answer to header fields that are too large.
    for (int i = 0; i < 12; ++i) many.emplace("X-Extra-" + std::to_string(i), "1");
    const auto crowded = client.Post("/init", many, "", "application/octet-stream");
    ASSERT_TRUE(crowded);
    EXPECT_EQ(crowded->status, 431);
}

TEST_F(ServerCommandTest, TextsThatAreNotUtf8DoNotFloodItsOutput) {
    ServerProcess server({"--port", "0", "--db", (dir_ / "server.db").string()},
                         dir_ / "out.txt");
    ASSERT_GT(server.Pid(), 0);
    const auto address = server.WaitForAddress();
    ASSERT_TRUE(address) << server.Output();

    quistel::IdCard card;
    card.set_id("11010519491231002X");
    card.set_name("name");
    // The name is spoiled after serialising. Two bytes replace two, so the field keeps its length
    // of 4 and the message is well formed except for its text.
    std::string body = card.SerializeAsString();
    // The name's first bytes become an overlong encoding, which is not UTF-8.
    body.replace(body.rfind("name"), 2, "\xC0\xAF");
    httplib::Client client(*address);
    // A thousand small requests go over one connection. Without the no-delay option each could
    // wait for the other side's acknowledgement, which would make the loop slow.
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    for (int i = 0; i < 1000; ++i) {
        const auto result = client.Post("/cid-check", body, "application/octet-stream");
        ASSERT_TRUE(result);
        quistel::RCode answer;
        ASSERT_TRUE(answer.ParseFromString(result->body));
        ASSERT_EQ(answer.code(), static_cast<int>(AccRecCode::DecodeFail));
    }
    // The server is stopped before its output is read, so that the log is complete.
    kill(server.Pid(), SIGTERM);
    EXPECT_EQ(server.WaitForExit(), 0);

    // The protobuf library's complaint reaches the log, a few times and no more.
    std::istringstream output(server.Output());
    // Counts the lines that mention UTF-8 and, among them, those without the log's "protobuf: "
    // mark, which would have bypassed the log.
    std::size_t complaints = 0;
    std::size_t besideTheLog = 0;
    for (std::string line; std::getline(output, line);) {
        if (line.find("UTF-8") == std::string::npos) continue;
        ++complaints;
        if (line.find("protobuf: ") == std::string::npos) ++besideTheLog;
    }
    EXPECT_GE(complaints, 1u);
    // A thousand bad messages may leave at most ten lines, so a client cannot fill the log by
    // repeating one.
    EXPECT_LE(complaints, 10u);
    EXPECT_EQ(besideTheLog, 0u);
}

TEST_F(ServerCommandTest, RefusesPlainHttpBeyondLoopbackAndADatabaseItCannotOpen) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each row must make the server give up by itself. The last names an existing file as
    // certificate, so that the missing key is what it complains about.
    const Case cases[] = {
        {"every address without a certificate",
         {"--port", "0", "--bind", "0.0.0.0", "--db", (dir_ / "a.db").string()},
         "refusing plain HTTP on 0.0.0.0"},
        {"a database in a missing folder",
         {"--port", "0", "--db", (dir_ / "missing" / "a.db").string()},
         "cannot open the server database"},
        {"a certificate without its key",
         {"--port", "0", "--db", (dir_ / "a.db").string(), "--cert", QUISTEL_BINARY},
         "--key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerProcess server(c.arguments, dir_ / "out.txt");
        ASSERT_GT(server.Pid(), 0);
        const auto code = server.WaitForExit();
        ASSERT_TRUE(code);
        EXPECT_NE(*code, 0);
        EXPECT_NE(server.Output().find(c.message), std::string::npos) << server.Output();
    }
}

TEST_F(ServerCommandTest, AnUploadThatArrivesAfterANewerOneIsRefusedAndTheNewerStays) {
    ServerProcess server({"--port", "0", "--db", (dir_ / "server.db").string()},
                         dir_ / "out.txt");
    ASSERT_GT(server.Pid(), 0);
    const auto address = server.WaitForAddress();
    ASSERT_TRUE(address) << server.Output();
    const auto secrets = LoginSecrets::FromSettings(
        Settings::Load(fs::path(QUISTEL_SOURCE_RESOURCES) / "config" / "defaults.json", {}));
    httplib::Client client(*address);
    client.set_read_timeout(10);
    // The assertions return from this lambda only, not from the test. After a failure the answer
    // stays as it was, so the callers still check its code.
    const auto call = [&client](const std::string& path, const google::protobuf::Message& request,
                                google::protobuf::Message& answer) {
        const auto result =
            client.Post(("/" + path).c_str(), request.SerializeAsString(), "application/octet-stream");
        ASSERT_TRUE(result) << path;
        ASSERT_EQ(result->status, 200) << path;
        ASSERT_TRUE(answer.ParseFromString(result->body)) << path;
    };

    // The shipped server takes only requests made about now.
    const std::int64_t now = std::time(nullptr);
    quistel::AuthLogin registration;
    registration.set_ut(now);
    registration.set_token(AuthHelper::LoginToken(now, secrets));
    quistel::RAuthLogin guest;
    call("visitor-reg", registration, guest);
    ASSERT_EQ(guest.code(), 1);
    const std::string password = AuthHelper::DecryptB64Pwd(guest.pwd(), guest.ut(), secrets);
    // One auth signs the uploads and the download alike, so they all carry the same time and only
    // the archive versions differ.
    quistel::UserAuth auth;
    auth.set_ut(now);
    auth.set_uid(guest.uid());
    auth.set_pwd(AuthHelper::PasswordDigest(password, now, guest.uid(), secrets));
    const auto upload = [&](const std::string& text, std::int64_t version) {
        quistel::SaveArchive request;
        *request.mutable_auth() = auth;
        ArchiveVersion::Set(*request.mutable_arch(), version);
        request.mutable_arch()->set_archive(text);
        // The check is made from the text and the version together, so both must be the very
        // values sent, or the upload would not be accepted.
        request.mutable_arch()->set_check(AuthHelper::ArchiveCheck(text, version, secrets));
        quistel::RCode answer;
        call("save-archive", request, answer);
        return answer.code();
    };

    // The quit upload overtakes the quarter-hour one that was sent before it.
    EXPECT_EQ(upload(R"({"GameData":"{\"Skin\":\"at quit\"}"})", now + 900), 1);
    // Sent second, but its version is 900 seconds lower than the stored one. The server goes by
    // the version and not by the order of arrival.
    EXPECT_EQ(upload(R"({"GameData":"{\"Skin\":\"a quarter-hour in\"}"})", now),
              static_cast<int>(AccRecCode::SaveOutdated));
    quistel::Archive stored;
    call("get-archive", auth, stored);
    EXPECT_EQ(stored.code(), 1);
    // Version and text are both those of the first upload, so the refused one replaced neither.
    EXPECT_EQ(ArchiveVersion::Of(stored), now + 900);
    EXPECT_EQ(stored.archive(), R"({"GameData":"{\"Skin\":\"at quit\"}"})");
}

}  // namespace
}  // namespace quistel::test
