/*
 * Checks what a GameServer does with its database file and with options it cannot accept. Tests
 * either restart the server on one file, change that file through a separate SQLite connection
 * while the server is running, or start a second GameServer that must refuse. ExecOnFile does the
 * damage, and the replies are then compared with the code expected of each operation. Where a test
 * looks into the database itself, it stops the server first.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "ServerTestSupport.h"
#include "net/AccRecCode.h"
#include "net/AuthHelper.h"
#include "server/ServerStore.h"

namespace quistel::test {
namespace {

constexpr int Code(AccRecCode code) {
    return static_cast<int>(code);
}

constexpr const char* kAdultCard = "11010519491231002X";

std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file when
    // the function returns. An existing file is replaced.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Runs SQL on the server's database through a connection of its own, as another program
// (or a damaged disk) would change it under the server.
void ExecOnFile(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // The message belongs to SQLite and is copied before it is freed. The connection is closed
    // before the assertion, which returns from this function when it fails.
    const std::string reason = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << reason;
}

class ServerStartAndStoreTest : public ServerTest {
  protected:
    std::filesystem::path DbFile() const { return dir_ / "server.db"; }

    // Asks for the archive's version and returns just the reply code, which tells apart an account
    // without an archive, a failing store and a success.
    int VersionCode(const Guest& guest) {
        return Call<quistel::Archive>("get-arch-v", AuthFor(guest)).code();
    }
};

TEST_F(ServerStartAndStoreTest, AccountsArchivesAndVerdictsSurviveARestartOnTheSameFile) {
    const Guest guest = RegisterGuest();
    // The save is JSON text held as a string inside JSON. It is compared whole after the restart,
    // so the server must give it back character for character.
    const std::string archive = R"({"GameData":"{\"UT\":\"1718424000\",\"Money\":12345}"})";
    const auto saved = SaveRequest(guest, archive, 1'718'424'000);
    ASSERT_EQ(Call<quistel::RCode>("save-archive", saved).code(), 1);
    const auto card = IdCardRequest(guest, kAdultCard, "张三");
    ASSERT_EQ(Call<quistel::RCode>("cid-check", card).code(), 1);

    // The second server shares nothing with the first but the file, so the account, archive and
    // version below must have come from disk.
    StartServer(Options());
    const auto fetched = Call<quistel::Archive>("get-archive", AuthFor(guest));
    EXPECT_EQ(fetched.code(), 1);
    EXPECT_EQ(fetched.version(), 1'718'424'000);
    EXPECT_EQ(fetched.archive(), archive);
    EXPECT_NE(RegisterGuest().uid, guest.uid) << "a user id is never given twice";

    StopServer();
    // The verdict is read through ServerStore directly. The store is closed again before the raw
    // connection below opens the same file.
    auto store = ServerStore::Open(DbFile().string(), {}, nullptr);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->RealNameOf(guest.uid).value, ServerStore::RealName::Adult);
    store.reset();

    // The file keeps its write-ahead journal, so readers never wait for a save.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbFile().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* mode = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
    sqlite3_close(db);
}

TEST_F(ServerStartAndStoreTest, ADatabaseThatCannotBeOpenedIsAClearErrorAndIsLeftAsItWas) {
    StopServer();
    const auto foreign = dir_ / "foreign.db";
    ExecOnFile(foreign, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep me')");
    const auto garbage = dir_ / "garbage.db";
    // A page of equal bytes lacks the header that SQLite expects, so the file is refused on
    // reading and not on opening a path.
    WriteFile(garbage, std::string(4096, '\x5a'));

    struct Case {
        const char* what;
        std::filesystem::path file;
        std::string reason;
    };
    const Case cases[] = {
        {"in a folder that does not exist", dir_ / "missing" / "server.db", "unable to open"},
        {"a folder", dir_, "unable to open"},
        {"not SQLite", garbage, "not a database"},
        {"another program's database", foreign, "another program's database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stays empty for the missing file and for the folder, which have no content to compare
        // afterwards.
        const std::string before =
            std::filesystem::is_regular_file(c.file) ? FileBytes(c.file) : "";
        ServerOptions options = Options();
        options.dbPath = c.file.string();
        GameServer server(options);
        std::string error;
        EXPECT_FALSE(server.Start(&error));
        EXPECT_FALSE(server.IsRunning());
        // The message must name the file as well as the cause, so someone starting the server can
        // tell which path was wrong.
        EXPECT_NE(error.find("cannot open the server database " + c.file.string()),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        if (!before.empty()) {
            EXPECT_EQ(FileBytes(c.file), before);
        }
    }
    // A failed start must not create the missing folder on its way.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

TEST_F(ServerStartAndStoreTest, ADatabaseFailureIsAnsweredWithTheOperationsFailureCode) {
    const Guest guest = RegisterGuest();
    // The accounts table is still there, so the guest's login can still be checked and the failure
    // comes from the archives alone. Reading answers LoadErr, and saving answers SaveUpdataFail.
    ExecOnFile(DbFile(), "DROP TABLE archives");
    EXPECT_EQ(VersionCode(guest), Code(AccRecCode::LoadErr));
    EXPECT_EQ(Call<quistel::Archive>("get-archive", AuthFor(guest)).code(),
              Code(AccRecCode::LoadErr));
    EXPECT_EQ(Call<quistel::RCode>("save-archive", SaveRequest(guest, R"({"GameData":"{}"})", 3)).code(),
              Code(AccRecCode::SaveUpdataFail));

    // Now nobody can be looked up either. Registration and the card check have failure codes of
    // their own, and the version request must still say LoadErr and not claim that the account is
    // unknown.
    ExecOnFile(DbFile(), "DROP TABLE accounts");
    quistel::AuthLogin login;
    login.set_ut(kNow);
    login.set_token(AuthHelper::LoginToken(kNow, secrets_));
    EXPECT_EQ(Call<quistel::RAuthLogin>("visitor-reg", login).code(), Code(AccRecCode::RegError));
    const auto card = IdCardRequest(guest, kAdultCard, "张三");
    EXPECT_EQ(Call<quistel::RCode>("cid-check", card).code(), Code(AccRecCode::RealNameCheckFail));
    EXPECT_EQ(VersionCode(guest), Code(AccRecCode::LoadErr));
}

TEST_F(ServerStartAndStoreTest, NoAccountIsMadeOnceUserIdsNoLongerFitTheProtocol) {
    const Guest last = RegisterGuest();
    // sqlite_sequence holds the last id given out by an AUTOINCREMENT table. Setting it to
    // 2147483647, the largest signed 32-bit number, makes the next id 2147483648, which no longer
    // fits.
    ExecOnFile(DbFile(), "UPDATE sqlite_sequence SET seq = 2147483647 WHERE name = 'accounts'");
    quistel::AuthLogin login;
    login.set_ut(kNow);
    login.set_token(AuthHelper::LoginToken(kNow, secrets_));
    const auto refused = Call<quistel::RAuthLogin>("visitor-reg", login);
    EXPECT_EQ(refused.code(), Code(AccRecCode::RegError));
    EXPECT_EQ(refused.uid(), 0);
    // LoadEmpty means that the account was found and has no archive, which is right for a guest
    // who never saved.
    EXPECT_EQ(VersionCode(last), Code(AccRecCode::LoadEmpty))
        << "the accounts made before still work";

    StopServer();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbFile().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM accounts", -1, &count, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    // The refused registration must leave no row behind, so the one guest from the start is the
    // whole table.
    EXPECT_EQ(sqlite3_column_int(count, 0), 1);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

TEST_F(ServerStartAndStoreTest, StartRefusesWhatItCannotServeSafely) {
    struct Case {
        const char* what;
        std::function<void(ServerOptions&)> change;
        std::string reason;
    };
    // The fixture's own server is still running, so its port is known to be in use.
    const int taken = server_->Port();
    const Case cases[] = {
        {"a port another server listens on", [&](ServerOptions& o) { o.port = taken; },
         "cannot listen on"},
        {"plain HTTP on every address", [](ServerOptions& o) { o.bindAddress = "0.0.0.0"; },
         "refusing plain HTTP"},
        {"plain HTTP on an outside address", [](ServerOptions& o) { o.bindAddress = "192.0.2.10"; },
         "refusing plain HTTP"},
        {"a certificate without its key",
         [&](ServerOptions& o) { o.certFile = (dir_ / "cert.pem").string(); },
         "give both or neither"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Options are made anew for each case, so a case differs from a working setup by its one
        // change. The separate database file keeps these servers away from the running one's data.
        ServerOptions options = Options();
        options.dbPath = (dir_ / "other.db").string();
        c.change(options);
        GameServer server(options);
        std::string error;
        EXPECT_FALSE(server.Start(&error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // The server that holds the port is not disturbed.
    EXPECT_EQ(Call<quistel::Archive>("get-arch-v", quistel::UserAuth()).code(),
              Code(AccRecCode::NotFoundAC));
}

}  // namespace
}  // namespace quistel::test
