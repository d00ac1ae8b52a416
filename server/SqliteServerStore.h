#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/PasswordCipher.h"
#include "server/ServerStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quistel {

// The store in one SQLite file (WAL journal), made readable by its owner only. One
// connection serves every request thread, one statement at a time behind a mutex; every
// statement is prepared once at opening and takes its values only through bindings. Writes
// are transactions that wait for another process's, so a support command may run beside a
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

  private:
    explicit SqliteServerStore(std::size_t archiveHistory) : archiveHistory_(archiveHistory) {}
    // Makes or brings up the tables in one transaction and takes the password key.
    bool Migrate(const std::filesystem::path& keyFile, std::string& error);
    bool Prepare(std::string& error);
    // Logs a failed step of the named statement (the database's reason, never a value).
    void LogFailure(const char* what);
    Status SaveLocked(std::int32_t uid, const StoredArchive& archive);

    const std::size_t archiveHistory_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::optional<PasswordCipher> cipher_;
    sqlite3_stmt* insertAccount_ = nullptr;
    sqlite3_stmt* deleteAccount_ = nullptr;
    sqlite3_stmt* selectPassword_ = nullptr;
    sqlite3_stmt* selectRealName_ = nullptr;
    sqlite3_stmt* updateRealName_ = nullptr;
    sqlite3_stmt* selectVersion_ = nullptr;
    sqlite3_stmt* selectArchive_ = nullptr;
    sqlite3_stmt* selectArchives_ = nullptr;
    sqlite3_stmt* insertArchive_ = nullptr;
    sqlite3_stmt* pruneArchives_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace quistel
