/*
 * Runs the server program's archive commands as separate processes on the database of a server
 * that is running inside the test. The game's own network code registers a guest and uploads
 * saves, the commands list and restore them, and the game's login-time comparison then shows
 * whether the restored save reaches the player. Commands and server meet in the database file
 * alone. Network answers arrive through callbacks, so the helpers wait for Idle before they use a
 * result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <sstream>

#include "ServerProcess.h"
#include "arch/GameContainer.h"
#include "net/AuthHelper.h"
#include "net/LoadingCloudDataCommand.h"
#include "net/NetTestSupport.h"
#include "net/NetUtils.h"
#include "net/NetUtilsEx.h"
#include "net/NetworkFun.h"
#include "save/KeyValueFile.h"
#include "save/SaveTestSupport.h"
#include "server/GameServer.h"
#include "support/ProgramRun.h"

namespace quistel::test {
namespace {

namespace fs = std::filesystem;
using Json = KeyValueFile::Json;

// The support commands on the store of a server the game plays against, and the game's
// own login-time comparison to see what reaches it.
class ArchiveCommandsTest : public NetFixture {
  protected:
    void SetUp() override {
        NetFixture::SetUp();
        // Skipping leaves SetUp with server_ still empty, and TearDown runs all the same, which is
        // why it tests the pointer.
        if (!fs::exists(ServerProgramPath())) GTEST_SKIP() << ServerProgramPath() << " is not built";
        ServerOptions options;
        options.dbPath = Db();
        // The server takes the secrets current in this process, as the game's side signs its
        // requests and reads the passwords with them.
        options.secrets = LoginSecrets::Current();
        server_ = std::make_unique<GameServer>(std::move(options));
        std::string error;
        ASSERT_TRUE(server_->Start(&error)) << error;
        PointAt(server_->BaseUrl());
    }
    void TearDown() override {
        // The client side is dropped first, while the server it talks to is still up.
        HTTPController::Reset();
        if (server_) server_->Stop();
        NetFixture::TearDown();
    }

    std::string Db() const { return (DataDir() / "server.db").string(); }

    // The path is quoted for the shell. The server is left running, so the command opens a
    // database that is in use.
    ProgramRun Command(const std::string& arguments) const {
        return RunCommand(ServerProgram() + " " + arguments + " --db '" + Db() + "'");
    }

    // A guest registered the way the login screen does it, made the current account.
    std::int32_t RegisterGuest() {
        const std::int64_t ut = NetworkFun::Instance().getUT();
        quistel::AuthLogin request;
        request.set_ut(ut);
        request.set_token(AuthHelper::LoginToken(ut));
        std::optional<quistel::RAuthLogin> answer;
        HTTPController::Get().SendHttpReq("visitor-reg", request, [&answer](const std::string& body) {
            // Writes into a local variable, so Idle has to be waited for before the answer is read
            // and before the function returns.
            answer = NetUtilsEx::Deserialize<quistel::RAuthLogin>(body);
        });
        EXPECT_TRUE(Idle());
        if (!answer || answer->code() != 1) {
            ADD_FAILURE() << "the guest was not registered";
            return 0;
        }
        quistel::RAuthLogin plain = *answer;
        // The password comes encrypted under the answer's own time, so it is decrypted with
        // answer->ut(), not with the time of the request. The plain one is stored, as later calls
        // sign in with the current account.
        plain.set_pwd(AuthHelper::DecryptB64Pwd(answer->pwd(), answer->ut()));
        NetworkFun::Instance().setRAuthLogin(plain);
        EnterGameWin::CurLoginAcType = LoginAcType::Guest;
        return plain.uid();
    }

    // Sends the save as the game does, with its "UT" as the version. Nothing comes back if the
    // callback never ran, which differs from an upload that was refused.
    std::optional<UploadResult> Upload(const Json& save) {
        const std::int64_t version = std::stoll(save.at("UT").get<std::string>());
        // The save goes in as a string, so this is JSON text inside JSON: the inner dump is
        // escaped by the outer one.
        const std::string archive = Json{{"GameData", KeyValueFile::Dump(save)}}.dump();
        std::optional<UploadResult> result;
        NetworkFun::Instance().SaveData(*NetUtils::GetUserAuth(), archive, version,
                                        [&result](UploadResult r) { result = r; });
        EXPECT_TRUE(Idle());
        return result;
    }

    std::unique_ptr<GameServer> server_;
};

// "UT" is a decimal string while the other values are numbers; Upload reads it back with stoll.
Json Save(std::int64_t version, int money, int level, int chapter) {
    return Json{{"Version", 100},
                {"UT", std::to_string(version)},
                {"Money", money},
                {"Level", level},
                {"ChapterIndex", chapter}};
}

// The listed rows, each as its words.
std::vector<std::vector<std::string>> Rows(const std::string& listing) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        // Rows begin with the version's digits, so headings and messages such as "account 7 has no
        // archive" drop out. The cast is there because isdigit is undefined for negative values,
        // which bytes of UTF-8 text can be where char is signed.
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string word; words >> word;) row.push_back(word);
        rows.push_back(row);
    }
    return rows;
}

TEST_F(ArchiveCommandsTest, ARestoredArchiveReachesTheGameAtItsNextLogin) {
    const std::int32_t uid = RegisterGuest();
    ASSERT_GT(uid, 0);
    ASSERT_EQ(Upload(Save(1'700'000'100, 111, 3, 1)), UploadResult::Stored);
    const Json later = Save(1'700'000'200, 222, 4, 2);
    ASSERT_EQ(Upload(later), UploadResult::Stored);
    // What the game holds after that upload: the later save, agreed with the cloud.
    Json local = later;
    // "SyncUT" equal to "UT" says that the game has nothing the cloud has not seen, so a newer
    // version in the cloud can replace the save without a conflict.
    local["SyncUT"] = "1700000200";
    WriteBytes(DataDir() / "SaveData.json", KeyValueFile::Dump(local));
    // Comes after the write, so that the game does not go on with values held from before it.
    KeyValueFile::ResetDefault();

    const ProgramRun listing = Command("archives " + std::to_string(uid));
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    auto rows = Rows(listing.output);
    ASSERT_EQ(rows.size(), 2u) << listing.output;
    // version, day, time, bytes, level, gold, chapter
    EXPECT_EQ(rows[0][0], "1700000200");
    // Skips version, day, time and bytes; the middle three depend on the clock and the stored
    // form. The newest version is listed first.
    EXPECT_EQ((std::vector<std::string>(rows[0].begin() + 4, rows[0].end())),
              (std::vector<std::string>{"4", "222", "2"}));
    EXPECT_EQ(rows[1][0], "1700000100");
    EXPECT_EQ((std::vector<std::string>(rows[1].begin() + 4, rows[1].end())),
              (std::vector<std::string>{"3", "111", "1"}));

    const ProgramRun restore = Command("restore " + std::to_string(uid) + " 1700000100");
    ASSERT_EQ(restore.exitCode, 0) << restore.output;
    std::smatch found;
    ASSERT_TRUE(std::regex_search(restore.output, found, std::regex("as version (\\d+)")))
        << restore.output;
    const std::string version = found[1];
    // The copy has to be newer than the latest upload: under its old version, 1700000100, it would
    // lose the comparison with the game's 1700000200 and never arrive.
    EXPECT_GT(std::stoll(version), 1'700'000'200);
    rows = Rows(Command("archives " + std::to_string(uid)).output);
    // Restoring adds a third archive and leaves the two uploads in place.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], version);
    EXPECT_EQ((std::vector<std::string>(rows[0].begin() + 4, rows[0].end())),
              (std::vector<std::string>{"3", "111", "1", "1700000100"}))
        << "the copy names the archive it was restored from";

    // The next login compares with the cloud and takes the restored save.
    int waits = 0;
    GameContainer game;
    game.SendCommand(LoadingCloudDataCommand([&waits] { ++waits; }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(waits, 1);
    // Read from the disk, so this shows what was saved and not just what is held in memory.
    const Json now = Json::parse(ReadBytes(DataDir() / "SaveData.json"));
    EXPECT_EQ(now["Money"], 111);
    EXPECT_EQ(now["Level"], 3);
    // The version is also inside the save. With the old "UT" left there, the game would hold a
    // save that looks older than the cloud's.
    EXPECT_EQ(now["UT"], version) << "the save itself carries the restored version";
    EXPECT_EQ(now["SyncUT"], version);
    EXPECT_EQ(FilesStartingWith(DataDir(), "SaveData.json.before-cloud").size(), 1u)
        << "the save it replaced is kept beside it";
}

// Goes through the refusals and their exit codes: 0 for an account with an empty list, 1 for an
// account, version or database that is not found, 2 for a missing argument.
TEST_F(ArchiveCommandsTest, ACommandThatFindsNothingToDoSaysWhyAndChangesNothing) {
    const std::int32_t uid = RegisterGuest();
    ASSERT_GT(uid, 0);
    const std::string account = std::to_string(uid);
    const std::string db = " --db '" + Db() + "'";
    const fs::path missing = DataDir() / "missing.db";
    struct Case {
        const char* what;
        std::string arguments;
        int exitCode;
        std::string said;
    };
    // The cases carry their own --db, since one of them points at another file than the fixture's
    // Command would give.
    const Case cases[] = {
        {"an account without archives", "archives " + account + db, 0,
         "account " + account + " has no archive"},
        {"no such account", "archives 99999" + db, 1, "there is no account 99999"},
        {"no such version", "restore " + account + " 12345" + db, 1,
         "account " + account + " has no archive of version 12345"},
        {"no version given", "restore " + account + db, 2, "VERSION"},
        {"no such database", "archives " + account + " --db '" + missing.string() + "'", 1,
         "there is no server database " + missing.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunCommand(ServerProgram() + " " + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
    // Opening a database can create the file, so a mistyped path must be refused before that.
    EXPECT_FALSE(fs::exists(missing));
    // The refused restores ran on this account, so an empty list shows that they stored nothing.
    EXPECT_EQ(Rows(RunCommand(ServerProgram() + " archives " + account + db).output).size(), 0u);
}

}  // namespace
}  // namespace quistel::test
