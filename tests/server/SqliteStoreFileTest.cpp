/*
 * Checks what opening a SQLite store does to the files on disk: bringing up an older file, leaving
 * it alone when that fails, and setting permissions. The older file is written with raw SQL, then
 * opened through ServerStore. Results are checked both through the store and by reading bytes and
 * modes directly, since the store would hand back a readable password however it was kept.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/Log.h"
#include "server/ServerStore.h"
#include "support/TestEnvironment.h"

namespace quistel::test {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kNow = 1'718'424'000;
// Must stay equal to the first account's password in the SQL below, because the search through the
// raw bytes looks for this text.
constexpr const char* kClearPassword = "ClearPass1234567";

// A file that cannot be opened gives an empty string, so callers that search the result must first
// make sure there is something in it.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the database if it does not exist. The message is copied before it is freed, and the
// connection is closed before the result is asserted, so a failing statement does not keep the
// file open.
void Exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string reason = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << reason;
}

// The mask drops the file type bits: a regular file's 0100600 becomes 0600. A file that cannot be
// examined gives 0, which never equals the expected mode.
unsigned Mode(const fs::path& file) {
    struct stat status {};
    return stat(file.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// A file as the first server wrote it: one archive per account, passwords as sent.
void WriteFirstServersFile(const fs::path& file) {
    // The accounts get uid 1 and 2 in the order they are inserted. The archive belongs to uid 1,
    // the only one with real_name set; uid 2 takes the default 0.
    Exec(file, std::string(R"sql(
CREATE TABLE accounts (
    uid       INTEGER PRIMARY KEY AUTOINCREMENT,
    password  TEXT    NOT NULL,
    real_name INTEGER NOT NULL DEFAULT 0,
    created   INTEGER NOT NULL,
    updated   INTEGER NOT NULL
);
CREATE TABLE archives (
    uid           INTEGER PRIMARY KEY REFERENCES accounts(uid),
    version       INTEGER NOT NULL,
    archive       TEXT    NOT NULL,
    archive_check TEXT    NOT NULL,
    saved         INTEGER NOT NULL
);
PRAGMA application_id = 1364415571;
PRAGMA user_version = 1;
INSERT INTO accounts (password, real_name, created, updated) VALUES ('ClearPass1234567', 1, 5, 5);
INSERT INTO accounts (password, created, updated) VALUES ('OtherPass7654321', 6, 6);
INSERT INTO archives VALUES (1, 1718000000, 'the archive', 'its check', 7);
)sql"));
}

class SqliteStoreFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetConsoleLevel(spdlog::level::warn);
        dir_ = MakeTempDir("quistel-sqlite-store");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // With default settings the tests expect the key beside this file, as server.db.key.
    fs::path File() const { return dir_ / "server.db"; }

    fs::path dir_;
};

TEST_F(SqliteStoreFileTest, TheFirstServersFileIsBroughtUpWithItsPasswordsEnciphered) {
    WriteFirstServersFile(File());
    // The second pass opens a file that is already brought up, which shows that the passwords can
    // still be read with the key kept from the first. The store closes at the end of each pass.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        std::string error;
        auto store = ServerStore::Open(File().string(), {}, &error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(store->Password(1).value, kClearPassword);
        EXPECT_EQ(store->Password(2).value, "OtherPass7654321");
        EXPECT_EQ(store->RealNameOf(1).value, ServerStore::RealName::Adult);
        // The first opening finds the one archive; the second also the newer one it took.
        const auto archives = store->Archives(1);
        ASSERT_EQ(archives.value.size(), static_cast<std::size_t>(opening));
        // The newest archive comes first, so the original one is at the back: the only entry in
        // the first pass, the second of two in the next.
        const auto& first = archives.value.back();
        EXPECT_EQ(first.version, 1'718'000'000);
        EXPECT_EQ(first.archive, "the archive");
        EXPECT_EQ(first.check, "its check");
        EXPECT_EQ(first.saved, 7);
        if (opening == 1) {
            EXPECT_EQ(store->SaveArchive(1, {1'718'000'001, "newer", "c", kNow, 0}),
                      ServerStore::Status::Ok);
        }
    }
    EXPECT_EQ(Mode(File().string() + ".key"), 0600u);
    // No byte of the file (nor of a journal beside it) holds a password as it was sent.
    std::string bytes;
    for (const auto& entry : fs::directory_iterator(dir_))
        if (entry.path().extension() != ".key") bytes += Bytes(entry.path());
    // Without this, finding no files to read would let both searches below pass.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find(kClearPassword), std::string::npos);
    EXPECT_EQ(bytes.find("OtherPass7654321"), std::string::npos);
}

TEST_F(SqliteStoreFileTest, AFileThatCannotBeBroughtUpIsLeftAsTheFirstServerWroteIt) {
    WriteFirstServersFile(File());
    const std::string before = Bytes(File());
    StoreSettings settings;
    // The parent folder does not exist, so the key file cannot be created and opening has to fail.
    settings.keyFile = dir_ / "no-such-folder" / "password.key";
    std::string error;
    EXPECT_FALSE(ServerStore::Open(File().string(), settings, &error));
    EXPECT_NE(error.find("cannot be made"), std::string::npos) << error;
    // Comparing all bytes also catches a half-done change that would still leave the file
    // readable.
    EXPECT_EQ(Bytes(File()), before);

    // With a key it can make, the same file opens.
    auto store = ServerStore::Open(File().string(), {}, &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->Password(1).value, kClearPassword);
}

TEST_F(SqliteStoreFileTest, ANewFileAndItsJournalsAreTheOwnersAlone) {
    // Under umask 022 a file created with the usual 0666 would end up as 0644, so 0600 can only
    // come from the store. The umask belongs to the whole process, so it is restored before any
    // assertion can leave the test.
    const mode_t before = umask(022);
    std::string error;
    auto store = ServerStore::Open(File().string(), {}, &error);
    umask(before);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->CreateAccount("pw", kNow).Ok());
    // The store is still open here on purpose: SQLite normally deletes the -wal and -shm files
    // when the last connection closes.
    for (const char* suffix : {"", "-wal", "-shm", ".key"}) {
        SCOPED_TRACE(suffix);
        const fs::path file = File().string() + suffix;
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(Mode(file), 0600u);
    }
}

}  // namespace
}  // namespace quistel::test
