#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/GroupCommit.h"
#include "server/PasswordCipher.h"
#include "server/ServerStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quistel {

// The store in one SQLite file (WAL journal), made readable by its owner only, its archives
// packed (ArchivePacking). Reads go
// through a few connections of their own, side by side with the writes; the writes go
// through one connection, and those that arrive together are committed together (one sync
// of the disk for all of them), each in a savepoint of its own so one that fails leaves the
// others. Every statement is prepared once at opening and takes its values only through
// bindings. Writes wait for another process's, so a support command may run beside a
// serving server.
class SqliteServerStore : public ServerStore {
  public:
    static std::unique_ptr<SqliteServerStore> Open(const std::filesystem::path& file,
                                                   const StoreSettings& settings,
                                                   std::string* error);
    ~SqliteServerStore() override;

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
    struct Reader;
    class ReaderLease;
    // One write of a batch: run inside the batch's transaction on the writing connection.
    struct Write {
        std::function<Status()> apply;
        Status status = Status::Failed;
    };

    explicit SqliteServerStore(std::size_t archiveHistory);
    // Makes or brings up the tables in one transaction and takes the password key.
    bool Migrate(const std::filesystem::path& keyFile, std::string& error);
    bool Prepare(std::string& error);
    // The redeem codes' statements on the writing connection (SqliteRedeemCodes.cpp).
    struct CodeStatements {
        sqlite3_stmt* insertCode = nullptr;
        sqlite3_stmt* selectCodes = nullptr;
        sqlite3_stmt* selectCode = nullptr;
        sqlite3_stmt* selectRedemption = nullptr;
        sqlite3_stmt* insertRedemption = nullptr;
        sqlite3_stmt* countRedemption = nullptr;
        ~CodeStatements();
    };
    bool PrepareCodes(std::string& error);
    bool OpenReaders(const std::filesystem::path& file, std::size_t count, std::string& error);
    Reader& TakeReader();
    void GiveReader(Reader& reader);
    void RunBatch(const std::vector<Write*>& batch);
    Status Commit(std::function<Status()> apply);
    Status SaveLocked(std::int32_t uid, const StoredArchive& archive, const std::string& packed);

    const std::size_t archiveHistory_;
    sqlite3* db_ = nullptr;
    std::optional<PasswordCipher> cipher_;
    sqlite3_stmt* insertAccount_ = nullptr;
    sqlite3_stmt* updateRealName_ = nullptr;
    sqlite3_stmt* selectNewest_ = nullptr;
    sqlite3_stmt* insertArchive_ = nullptr;
    sqlite3_stmt* pruneArchives_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* savepoint_ = nullptr;
    sqlite3_stmt* release_ = nullptr;
    sqlite3_stmt* rollbackTo_ = nullptr;

    std::vector<std::unique_ptr<Reader>> readers_;
    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    std::vector<Reader*> idleReaders_;

    std::unique_ptr<CodeStatements> codes_;
    std::unique_ptr<GroupCommit<Write>> commits_;
};

}  // namespace quistel
