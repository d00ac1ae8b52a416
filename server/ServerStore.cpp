#include "server/ServerStore.h"

#include <sqlite3.h>

#include <limits>

#include "platform/Log.h"

namespace quistel {

namespace {

// Marks a database file as the local server's ("QSTS"), so pointing --db at some other
// SQLite file is refused instead of writing tables into it.
constexpr int kApplicationId = 0x51535453;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kSchema = R"sql(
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
)sql";

// Resets a statement and drops its bindings when a call is done with it, however it ends.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* statement_;
};

bool BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8) == SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(size));
}

std::string Reason(sqlite3* db) {
    return db == nullptr ? "out of memory" : sqlite3_errmsg(db);
}

bool Exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    if (error != nullptr) *error = message != nullptr ? message : Reason(db);
    sqlite3_free(message);
    return false;
}

// The one integer a pragma or a count query gives.
bool QueryInt(sqlite3* db, const char* sql, long long& value, std::string* error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        if (error != nullptr) *error = Reason(db);
        return false;
    }
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) {
        if (error != nullptr) *error = Reason(db);
        return false;
    }
    return true;
}

bool FitsUserId(long long value) {
    return value >= 1 && value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

std::unique_ptr<ServerStore> ServerStore::Open(const std::filesystem::path& file,
                                               std::string* error) {
    std::unique_ptr<ServerStore> store(new ServerStore());
    std::string reason;
    const auto fail = [&](const std::string& why) {
        if (error != nullptr)
            *error = "cannot open the server database " + file.string() + ": " + why;
        return nullptr;
    };

    if (file.empty()) return fail("no file given");
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &store->db_, flags, nullptr) != SQLITE_OK)
        return fail(Reason(store->db_));
    sqlite3_busy_timeout(store->db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(store->db_, 1);

    // Reading the header is the first access to the file: a file that is not SQLite at all
    // fails here, before anything is written.
    long long applicationId = 0;
    long long objects = 0;
    if (!QueryInt(store->db_, "PRAGMA application_id", applicationId, &reason)) return fail(reason);
    if (!QueryInt(store->db_, "SELECT count(*) FROM sqlite_master", objects, &reason))
        return fail(reason);
    const bool fresh = applicationId == 0 && objects == 0;
    if (!fresh && applicationId != kApplicationId) return fail("it is another program's database");

    if (!Exec(store->db_, "PRAGMA journal_mode = WAL", &reason)) return fail(reason);
    // A save the server has answered with success must survive a power cut as well.
    if (!Exec(store->db_, "PRAGMA synchronous = FULL", &reason)) return fail(reason);
    if (!Exec(store->db_, "PRAGMA foreign_keys = ON", &reason)) return fail(reason);

    if (fresh) {
        const std::string create = std::string("BEGIN IMMEDIATE;") + kSchema +
                                   "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version = " + std::to_string(kSchemaVersion) +
                                   "; COMMIT;";
        if (!Exec(store->db_, create.c_str(), &reason)) {
            Exec(store->db_, "ROLLBACK", nullptr);
            return fail(reason);
        }
    } else {
        long long version = 0;
        if (!QueryInt(store->db_, "PRAGMA user_version", version, &reason)) return fail(reason);
        if (version != kSchemaVersion)
            return fail("its tables are of version " + std::to_string(version) +
                        ", this server knows " + std::to_string(kSchemaVersion));
    }
    if (!store->Prepare(&reason)) return fail(reason);
    return store;
}

ServerStore::~ServerStore() {
    for (sqlite3_stmt* statement :
         {insertAccount_, deleteAccount_, selectPassword_, selectRealName_, updateRealName_,
          selectVersion_, selectArchive_, upsertArchive_})
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

bool ServerStore::Prepare(std::string* error) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&insertAccount_, "INSERT INTO accounts (password, created, updated) VALUES (?1, ?2, ?2)"},
        {&deleteAccount_, "DELETE FROM accounts WHERE uid = ?1"},
        {&selectPassword_, "SELECT password FROM accounts WHERE uid = ?1"},
        {&selectRealName_, "SELECT real_name FROM accounts WHERE uid = ?1"},
        {&updateRealName_, "UPDATE accounts SET real_name = ?2, updated = ?3 WHERE uid = ?1"},
        {&selectVersion_, "SELECT version FROM archives WHERE uid = ?1"},
        {&selectArchive_, "SELECT version, archive, archive_check FROM archives WHERE uid = ?1"},
        {&upsertArchive_,
         "INSERT INTO archives (uid, version, archive, archive_check, saved) VALUES (?1, ?2, ?3, "
         "?4, ?5) "
         "ON CONFLICT (uid) DO UPDATE SET version = excluded.version, archive = excluded.archive, "
         "archive_check = excluded.archive_check, saved = excluded.saved "
         "WHERE excluded.version >= archives.version"},
    };
    for (const auto& [slot, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) !=
            SQLITE_OK) {
            if (error != nullptr) *error = Reason(db_);
            return false;
        }
    }
    return true;
}

void ServerStore::LogFailure(const char* what) {
    Log::Get().error("server database: {} failed: {}", what, Reason(db_));
}

ServerStore::Found<std::int32_t> ServerStore::CreateAccount(const std::string& password,
                                                            std::int64_t now) {
    std::lock_guard lock(mutex_);
    StatementUse use(insertAccount_);
    if (!BindText(insertAccount_, 1, password) ||
        sqlite3_bind_int64(insertAccount_, 2, now) != SQLITE_OK ||
        sqlite3_step(insertAccount_) != SQLITE_DONE) {
        LogFailure("creating an account");
        return {};
    }
    const sqlite3_int64 uid = sqlite3_last_insert_rowid(db_);
    if (!FitsUserId(uid)) {
        // The protocol carries user ids as 32-bit integers: an account whose id does not fit
        // could never log in, so it is not kept.
        StatementUse undo(deleteAccount_);
        sqlite3_bind_int64(deleteAccount_, 1, uid);
        sqlite3_step(deleteAccount_);
        Log::Get().error("server database: user ids are used up");
        return {};
    }
    return {Status::Ok, static_cast<std::int32_t>(uid)};
}

ServerStore::Found<std::string> ServerStore::Password(std::int32_t uid) {
    std::lock_guard lock(mutex_);
    StatementUse use(selectPassword_);
    sqlite3_bind_int(selectPassword_, 1, uid);
    const int rc = sqlite3_step(selectPassword_);
    if (rc == SQLITE_ROW) return {Status::Ok, ColumnText(selectPassword_, 0)};
    if (rc == SQLITE_DONE) return {Status::Missing, {}};
    LogFailure("reading an account");
    return {};
}

ServerStore::Found<ServerStore::RealName> ServerStore::RealNameOf(std::int32_t uid) {
    std::lock_guard lock(mutex_);
    StatementUse use(selectRealName_);
    sqlite3_bind_int(selectRealName_, 1, uid);
    const int rc = sqlite3_step(selectRealName_);
    if (rc == SQLITE_ROW)
        return {Status::Ok, static_cast<RealName>(sqlite3_column_int(selectRealName_, 0))};
    if (rc == SQLITE_DONE) return {Status::Missing, {}};
    LogFailure("reading a real-name status");
    return {};
}

ServerStore::Status ServerStore::SetRealName(std::int32_t uid, RealName value, std::int64_t now) {
    std::lock_guard lock(mutex_);
    StatementUse use(updateRealName_);
    sqlite3_bind_int(updateRealName_, 1, uid);
    sqlite3_bind_int(updateRealName_, 2, static_cast<int>(value));
    sqlite3_bind_int64(updateRealName_, 3, now);
    if (sqlite3_step(updateRealName_) != SQLITE_DONE) {
        LogFailure("storing a real-name status");
        return Status::Failed;
    }
    return sqlite3_changes(db_) == 1 ? Status::Ok : Status::Missing;
}

ServerStore::Found<std::int64_t> ServerStore::ArchiveVersion(std::int32_t uid) {
    std::lock_guard lock(mutex_);
    StatementUse use(selectVersion_);
    sqlite3_bind_int(selectVersion_, 1, uid);
    const int rc = sqlite3_step(selectVersion_);
    if (rc == SQLITE_ROW) return {Status::Ok, sqlite3_column_int64(selectVersion_, 0)};
    if (rc == SQLITE_DONE) return {Status::Missing, 0};
    LogFailure("reading an archive version");
    return {};
}

ServerStore::Found<ServerStore::StoredArchive> ServerStore::LoadArchive(std::int32_t uid) {
    std::lock_guard lock(mutex_);
    StatementUse use(selectArchive_);
    sqlite3_bind_int(selectArchive_, 1, uid);
    const int rc = sqlite3_step(selectArchive_);
    if (rc == SQLITE_ROW)
        return {Status::Ok,
                StoredArchive{sqlite3_column_int64(selectArchive_, 0), ColumnText(selectArchive_, 1),
                              ColumnText(selectArchive_, 2)}};
    if (rc == SQLITE_DONE) return {Status::Missing, {}};
    LogFailure("reading an archive");
    return {};
}

ServerStore::Status ServerStore::SaveArchive(std::int32_t uid, const StoredArchive& archive,
                                             std::int64_t now) {
    std::lock_guard lock(mutex_);
    StatementUse use(upsertArchive_);
    const bool bound = sqlite3_bind_int(upsertArchive_, 1, uid) == SQLITE_OK &&
                       sqlite3_bind_int64(upsertArchive_, 2, archive.version) == SQLITE_OK &&
                       BindText(upsertArchive_, 3, archive.archive) &&
                       BindText(upsertArchive_, 4, archive.check) &&
                       sqlite3_bind_int64(upsertArchive_, 5, now) == SQLITE_OK;
    if (!bound || sqlite3_step(upsertArchive_) != SQLITE_DONE) {
        LogFailure("storing an archive");
        return Status::Failed;
    }
    return sqlite3_changes(db_) == 1 ? Status::Ok : Status::Outdated;
}

}  // namespace quistel
