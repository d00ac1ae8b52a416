/*
 * Lets the same store tests run on SQLite and on Postgres. SetUp picks a fresh location from the
 * test parameter, Open makes stores on it, and Query reads the database without going through a
 * store. Every store a test opens shares one location and one key file, so a second one sees what
 * the first has written.
 */
#include "StoreFixture.h"

#include <sqlite3.h>

#include "platform/Log.h"
#include "support/PostgresCluster.h"
#include "support/TestEnvironment.h"

namespace quistel::test {

// GoogleTest puts this into the test's name, where only letters, digits and underscores are
// allowed.
std::string KindName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

void StoreFixture::SetUp() {
    Log::SetConsoleLevel(spdlog::level::warn);
    dir_ = MakeTempDir("quistel-store");
    // Set explicitly because a Postgres location is no file path that a key could lie beside.
    settings_.keyFile = dir_ / "password.key";
    settings_.archiveHistory = 3;
    settings_.connections = 2;
    location_ = GetParam() == StoreKind::Sqlite ? (dir_ / "server.db").string()
                                                : FreshPostgresDatabase();
}

// Removes the key file and any SQLite database; a Postgres database is not dropped here.
void StoreFixture::TearDown() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::unique_ptr<ServerStore> StoreFixture::Open(std::string* error) const {
    return ServerStore::Open(location_, settings_, error);
}

// ASSERT cannot be used in a function that returns a value, so a failed opening is recorded and
// null is returned; callers must check before using it.
std::unique_ptr<ServerStore> StoreFixture::OpenOrFail() const {
    std::string error;
    auto store = Open(&error);
    EXPECT_TRUE(store) << error;
    return store;
}

std::string StoreFixture::Query(const std::string& sql) const {
    std::string why;
    if (GetParam() == StoreKind::Postgres) {
        const auto value = PostgresCluster::Query(location_, sql, why);
        EXPECT_TRUE(value) << sql << ": " << why;
        return value.value_or("");
    }
    // The callback runs once per row. The flag marks the first row as taken even when its value is
    // NULL, so rows NULL and 'a' give "" and not "a".
    struct First {
        bool seen = false;
        std::string value;
    } first;
    sqlite3* db = nullptr;
    char* message = nullptr;
    const bool opened = sqlite3_open(location_.c_str(), &db) == SQLITE_OK;
    const int rc = opened ? sqlite3_exec(
                                db, sql.c_str(),
                                [](void* out, int columns, char** values, char**) {
                                    auto& found = *static_cast<First*>(out);
                                    if (!found.seen && columns > 0 && values[0] != nullptr)
                                        found.value = values[0];
                                    found.seen = true;
                                    // Any other value would abort sqlite3_exec and make the query
                                    // count as failed.
                                    return 0;
                                },
                                &first, &message)
                          : SQLITE_CANTOPEN;
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message != nullptr ? message : "cannot open");
    // Freeing and closing both accept null, so these lines also serve when there was no message.
    sqlite3_free(message);
    sqlite3_close(db);
    return first.value;
}

}  // namespace quistel::test
