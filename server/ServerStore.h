#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace quistel {

// The local server's accounts and archives in one SQLite file (WAL journal). One connection
// serves every request thread, one statement at a time behind a mutex; every statement is
// prepared once at opening and takes its values only through bindings.
class ServerStore {
  public:
    // Outdated: an archive older than the stored one, which stays.
    enum class Status { Ok, Missing, Failed, Outdated };

    template <class T>
    struct Found {
        Status status = Status::Failed;
        T value{};
        bool Ok() const { return status == Status::Ok; }
    };

    struct StoredArchive {
        std::int64_t version = 0;
        std::string archive;
        std::string check;
    };

    // The values kept for an account's real-name check: nothing of the card itself.
    enum class RealName : int { NotChecked = 0, Adult = 1, Minor = 2 };

    // Opens (creating when missing) the file and its tables. Null, with the reason in
    // error, when the file cannot be opened or is not a database of ours; a file that is
    // there is never overwritten.
    static std::unique_ptr<ServerStore> Open(const std::filesystem::path& file, std::string* error);
    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

    // A new account with the next unused user id; Failed when the database refuses it.
    Found<std::int32_t> CreateAccount(const std::string& password, std::int64_t now);
    Found<std::string> Password(std::int32_t uid);
    Found<RealName> RealNameOf(std::int32_t uid);
    Status SetRealName(std::int32_t uid, RealName value, std::int64_t now);

    Found<std::int64_t> ArchiveVersion(std::int32_t uid);
    Found<StoredArchive> LoadArchive(std::int32_t uid);
    // Replaces the account's archive with this one unless the stored one has a higher
    // version (Outdated). The comparison and the write are one statement, so two uploads that
    // arrive together cannot both pass the check.
    Status SaveArchive(std::int32_t uid, const StoredArchive& archive, std::int64_t now);

  private:
    ServerStore() = default;
    bool Prepare(std::string* error);
    // Logs a failed step of the named statement (the database's reason, never a value).
    void LogFailure(const char* what);

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insertAccount_ = nullptr;
    sqlite3_stmt* deleteAccount_ = nullptr;
    sqlite3_stmt* selectPassword_ = nullptr;
    sqlite3_stmt* selectRealName_ = nullptr;
    sqlite3_stmt* updateRealName_ = nullptr;
    sqlite3_stmt* selectVersion_ = nullptr;
    sqlite3_stmt* selectArchive_ = nullptr;
    sqlite3_stmt* upsertArchive_ = nullptr;
};

}  // namespace quistel
