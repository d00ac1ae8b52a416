#pragma once

#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/PasswordCipher.h"
#include "server/ServerStore.h"

struct pg_conn;
struct pg_result;

namespace quistel {

// The store in a PostgreSQL database, shared by every server given the same address and key
// file. A few connections serve the request threads, each taking one while it runs a
// statement; every statement is prepared on each connection and takes its values only as
// parameters. A connection the database dropped is opened again for the next request.
class PostgresServerStore : public ServerStore {
  public:
    static std::unique_ptr<PostgresServerStore> Open(const std::string& address,
                                                     const StoreSettings& settings,
                                                     std::string* error);
    ~PostgresServerStore() override;

    // The address as it may be shown: database, host and port, never a password.
    static std::string Describe(const std::string& address);

    Found<std::int32_t> CreateAccount(const std::string& password, std::int64_t now) override;
    Found<std::string> Password(std::int32_t uid) override;
    Found<RealName> RealNameOf(std::int32_t uid) override;
    Status SetRealName(std::int32_t uid, RealName value, std::int64_t now) override;
    Found<std::int64_t> ArchiveVersion(std::int32_t uid) override;
    Found<StoredArchive> LoadArchive(std::int32_t uid) override;
    Found<std::vector<StoredArchive>> Archives(std::int32_t uid) override;
    Status SaveArchive(std::int32_t uid, const StoredArchive& archive) override;
    bool Reachable() override;

  private:
    class Lease;
    struct Result;

    PostgresServerStore(std::string address, std::size_t archiveHistory)
        : address_(std::move(address)), archiveHistory_(archiveHistory) {}
    bool Migrate(pg_conn* connection, const std::filesystem::path& keyFile, std::string& error);
    // The prepared statement's result on a connection of the pool; a failure is logged as
    // the named step.
    Result Run(const char* statement, std::initializer_list<std::string> values, const char* what);
    pg_conn* Take();
    void Give(pg_conn* connection);

    const std::string address_;
    const std::size_t archiveHistory_;
    std::optional<PasswordCipher> cipher_;

    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<pg_conn*> all_;
    std::vector<pg_conn*> idle_;
};

}  // namespace quistel
