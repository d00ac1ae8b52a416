#include <gtest/gtest.h>

#include "platform/Log.h"
#include "server/PostgresServerStore.h"
#include "support/PostgresCluster.h"
#include "support/TestEnvironment.h"

namespace quistel::test {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kNow = 1'718'424'000;

class PostgresStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetConsoleLevel(spdlog::level::warn);
        dir_ = MakeTempDir("quistel-pg-store");
        settings_.keyFile = dir_ / "password.key";
        settings_.connections = 1;
        address_ = FreshPostgresDatabase();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string Query(const std::string& address, const std::string& sql) {
        std::string why;
        const auto value = PostgresCluster::Query(address, sql, why);
        EXPECT_TRUE(value) << sql << ": " << why;
        return value.value_or("");
    }

    fs::path dir_;
    StoreSettings settings_;
    std::string address_;
};

TEST_F(PostgresStoreTest, ADatabaseThatIsNotOursToFillIsRefusedUntouched) {
    bool installed = false;
    std::string why;
    PostgresCluster* cluster = PostgresCluster::Shared(installed, why);
    ASSERT_TRUE(cluster) << why;
    const std::string latin = address_.substr(0, address_.rfind('/')) + "/quistel_latin";
    Query(address_, "CREATE TABLE notes (text text)");
    Query(address_.substr(0, address_.rfind('/')) + "/postgres",
          "CREATE DATABASE quistel_latin ENCODING 'LATIN1' TEMPLATE template0");
    const std::string closed = "postgresql://quistel:Pa55word@127.0.0.1:1/nothing";
    struct Case {
        const char* what;
        std::string address;
        std::string reason;
    };
    const Case cases[] = {
        {"another program's tables", address_, "it holds another program's tables"},
        {"a database that cannot hold UTF-8", latin, "its encoding is LATIN1"},
        {"no server at the address", closed, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(ServerStore::Open(c.address, settings_, &error));
        EXPECT_NE(error.find("cannot open the server database the PostgreSQL database "),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find("Pa55word"), std::string::npos) << error;
    }
    EXPECT_EQ(Query(address_, "SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), "1");
    EXPECT_EQ(Query(latin, "SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), "0");
    EXPECT_FALSE(fs::exists(settings_.keyFile)) << "no key is made for a store that is not opened";
}

TEST_F(PostgresStoreTest, AnAddressIsShownWithoutItsPassword) {
    const struct {
        const char* address;
        const char* shown;
    } cases[] = {
        {"postgresql://game:s3cret@db.example.cn:6543/quistel",
         "the PostgreSQL database quistel on db.example.cn:6543"},
        {"postgres://db.example.cn/quistel?password=s3cret&sslmode=require",
         "the PostgreSQL database quistel on db.example.cn"},
        {"postgresql://%zz", "a PostgreSQL address that does not read as one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(PostgresServerStore::Describe(c.address), c.shown);
    }
}

TEST_F(PostgresStoreTest, AConnectionTheDatabaseDroppedIsOpenedAgainForTheNextRequest) {
    std::string error;
    auto store = ServerStore::Open(address_, settings_, &error);
    ASSERT_TRUE(store) << error;
    const std::int32_t uid = store->CreateAccount("StillHere", kNow).value;
    Query(address_,
          "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
          "current_database() AND pid <> pg_backend_pid()");
    // The request that finds the connection gone fails; the one after it is served.
    ServerStore::Found<std::string> password;
    for (int attempt = 0; attempt < 2 && !password.Ok(); ++attempt)
        password = store->Password(uid);
    EXPECT_EQ(password.value, "StillHere");
}

}  // namespace
}  // namespace quistel::test
