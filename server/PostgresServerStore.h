#pragma once

#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/GroupCommit.h"
#include "server/PasswordCipher.h"
#include "server/ServerStore.h"

struct pg_conn;
struct pg_result;

namespace quistel {

// The store in a PostgreSQL database, shared by every server given the same address and key
// file, its archives packed (ArchivePacking). A few connections serve the reads, each taken
// while it runs a statement; two more write, and the writes that arrive together are sent
// at once and committed in one transaction (one flush of the database's log for all), each
// on its own again when the batch fails. Every statement is prepared on each connection and
// takes its values only as parameters. A connection the database dropped is opened again
// for the next request.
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
    Found<bool> AddRedeemCode(const RedeemCodeRecord& code) override;
    Found<std::vector<RedeemCodeRecord>> RedeemCodes() override;
    Found<CodeRedemption> Redeem(std::int32_t uid, const std::string& code,
                                 const std::string& requestId, std::int64_t now) override;
    bool Reachable() override;

  private:
    class Lease;
    struct Result;
    struct Write;
    struct Values;
    // A statement's value: text, or bytes sent as they are.
    struct Param {
        Param(std::string text) : value(std::move(text)) {}
        static Param Bytes(std::string bytes) {
            Param param(std::move(bytes));
            param.binary = true;
            return param;
        }
        std::string value;
        bool binary = false;
    };

    PostgresServerStore(std::string address, std::size_t archiveHistory)
        : address_(std::move(address)), archiveHistory_(archiveHistory) {}
    bool Migrate(pg_conn* connection, const std::filesystem::path& keyFile, std::string& error);
    // Opens a dropped connection again; false, logged as the named step, when it cannot be.
    static bool Usable(pg_conn* connection, const char* what);
    static Result Execute(pg_conn* connection, const char* statement,
                          const std::vector<Param>& values, const char* what);
    // The prepared statement's result on a reading connection of the pool; a failure is
    // logged as the named step.
    Result Run(const char* statement, std::vector<Param> values, const char* what);
    // The write's result once its batch is committed.
    Result Commit(Write write);
    void RunBatch(const std::vector<Write*>& batch, pg_conn* writer);
    // The batch in one transaction; false, every write without a result, when it failed.
    static bool Pipelined(const std::vector<Write*>& ordered, pg_conn* writer);
    pg_conn* Take();
    void Give(pg_conn* connection);

    const std::string address_;
    const std::size_t archiveHistory_;
    std::optional<PasswordCipher> cipher_;

    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<pg_conn*> all_;
    std::vector<pg_conn*> idle_;

    // One for each of the group commit's threads, which alone write through it.
    std::vector<pg_conn*> writers_;
    std::unique_ptr<GroupCommit<Write>> commits_;
};

}  // namespace quistel
