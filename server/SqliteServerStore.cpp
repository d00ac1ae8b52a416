#include "server/SqliteServerStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <limits>
#include <utility>

#include "platform/Log.h"

namespace quistel {

namespace {

// Marks a database file as the server's ("QSTS"), so pointing --db at some other SQLite
// file is refused instead of writing tables into it.
constexpr int kApplicationId = 0x51535453;
// How long a write waits for another process's (a support command beside a busy server).
constexpr int kBusyTimeoutMs = 5000;

// Each step brings the tables from the version before it to its own. Version 1 kept one
// archive per account and the passwords as they were sent; version 2 keeps a history of
// archives, the key's fingerprint and enciphered passwords.
struct Migration {
    int to;
    const char* sql;
};
constexpr Migration kMigrations[] = {
    {1, R"sql(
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
)sql"},
    {2, R"sql(
CREATE TABLE schema_version (version INTEGER NOT NULL);
CREATE TABLE server_key (fingerprint TEXT NOT NULL);
CREATE TABLE archive_history (
    uid           INTEGER NOT NULL REFERENCES accounts(uid),
    version       INTEGER NOT NULL,
    archive       TEXT    NOT NULL,
    archive_check TEXT    NOT NULL,
    saved         INTEGER NOT NULL,
    restored_from INTEGER,
    PRIMARY KEY (uid, version)
);
INSERT INTO archive_history (uid, version, archive, archive_check, saved)
    SELECT uid, version, archive, archive_check, saved FROM archives;
DROP TABLE archives;
ALTER TABLE archive_history RENAME TO archives;
)sql"},
};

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

// The one value a pragma or a query gives; no row leaves found false.
bool QueryOne(sqlite3* db, const char* sql, std::string* text, long long* number, bool& found,
              std::string& error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        error = Reason(db);
        return false;
    }
    const int rc = sqlite3_step(statement);
    found = rc == SQLITE_ROW;
    if (found && number != nullptr) *number = sqlite3_column_int64(statement, 0);
    if (found && text != nullptr) *text = ColumnText(statement, 0);
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        error = Reason(db);
        return false;
    }
    return true;
}

bool QueryInt(sqlite3* db, const char* sql, long long& value, std::string& error) {
    bool found = false;
    if (!QueryOne(db, sql, nullptr, &value, found, error)) return false;
    if (!found) error = "no answer to " + std::string(sql);
    return found;
}

// The version of the tables: the version table's once there is one, before it the file's
// user version (1 for the first server's files, 0 for a new file).
bool StoredVersion(sqlite3* db, long long& version, std::string& error) {
    long long tables = 0;
    if (!QueryInt(db,
                  "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
                  "'schema_version'",
                  tables, error))
        return false;
    if (tables == 0) return QueryInt(db, "PRAGMA user_version", version, error);
    return QueryInt(db, "SELECT max(version) FROM schema_version", version, error);
}

std::string NewerThanOurs(long long version) {
    return "its tables are of version " + std::to_string(version) + ", newer than this server's " +
           std::to_string(ServerStore::kSchemaVersion) +
           ": open it with the server that made it, or with a newer one";
}

bool FitsUserId(long long value) {
    return value >= 1 && value <= std::numeric_limits<std::int32_t>::max();
}

ServerStore::StoredArchive ReadArchiveRow(sqlite3_stmt* statement) {
    return {sqlite3_column_int64(statement, 0), ColumnText(statement, 1),
            ColumnText(statement, 2), sqlite3_column_int64(statement, 3),
            sqlite3_column_int64(statement, 4)};
}

}  // namespace

std::unique_ptr<SqliteServerStore> SqliteServerStore::Open(const std::filesystem::path& file,
                                                           const StoreSettings& settings,
                                                           std::string* error) {
    std::unique_ptr<SqliteServerStore> store(new SqliteServerStore(settings.archiveHistory));
    std::string reason;
    const auto fail = [&](const std::string& why) {
        if (error != nullptr)
            *error = "cannot open the server database " + file.string() + ": " + why;
        return nullptr;
    };

    if (file.empty()) return fail("no file given");
    // A new file is the owner's alone from its first byte; SQLite gives its journals the
    // same permissions.
    const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made >= 0) ::close(made);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &store->db_, flags, nullptr) != SQLITE_OK)
        return fail(Reason(store->db_));
    sqlite3_busy_timeout(store->db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(store->db_, 1);

    // Reading the header is the first access to the file: a file that is not SQLite at all
    // fails here, before anything is written.
    long long applicationId = 0;
    long long objects = 0;
    if (!QueryInt(store->db_, "PRAGMA application_id", applicationId, reason)) return fail(reason);
    if (!QueryInt(store->db_, "SELECT count(*) FROM sqlite_master", objects, reason))
        return fail(reason);
    const bool fresh = applicationId == 0 && objects == 0;
    if (!fresh && applicationId != kApplicationId) return fail("it is another program's database");
    long long version = 0;
    if (!StoredVersion(store->db_, version, reason)) return fail(reason);
    if (version > kSchemaVersion) return fail(NewerThanOurs(version));

    // A save the server has answered with success must survive a power cut as well.
    if (!Exec(store->db_, "PRAGMA synchronous = FULL", &reason)) return fail(reason);
    if (!Exec(store->db_, "PRAGMA foreign_keys = ON", &reason)) return fail(reason);
    // What is replaced or dropped (a password written before it was enciphered, an archive
    // past the history) is overwritten, not left in the file's free pages.
    if (!Exec(store->db_, "PRAGMA secure_delete = ON", &reason)) return fail(reason);

    if (!store->Migrate(settings.KeyFileFor(file.string()), reason)) return fail(reason);
    // The journal changes the file too, so it comes once the file is known to be usable.
    if (!Exec(store->db_, "PRAGMA journal_mode = WAL", &reason)) return fail(reason);
    if (!store->Prepare(reason)) return fail(reason);
    return store;
}

SqliteServerStore::~SqliteServerStore() {
    for (sqlite3_stmt* statement :
         {insertAccount_, deleteAccount_, selectPassword_, selectRealName_, updateRealName_,
          selectVersion_, selectArchive_, selectArchives_, insertArchive_, pruneArchives_, begin_,
          commit_, rollback_})
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

bool SqliteServerStore::Migrate(const std::filesystem::path& keyFile, std::string& error) {
    // The write lock is taken first: a second server opening the same file at the same time
    // waits, then finds the tables made.
    if (!Exec(db_, "BEGIN IMMEDIATE", &error)) return false;
    const auto rollback = [&] {
        Exec(db_, "ROLLBACK", nullptr);
        return false;
    };
    long long version = 0;
    if (!StoredVersion(db_, version, error)) return rollback();
    if (version > kSchemaVersion) {
        error = NewerThanOurs(version);
        return rollback();
    }
    std::optional<std::string> fingerprint;
    if (version >= 2) {
        std::string stored;
        bool found = false;
        if (!QueryOne(db_, "SELECT fingerprint FROM server_key", &stored, nullptr, found, error))
            return rollback();
        if (found) fingerprint = stored;
    }
    cipher_ = PasswordCipher::ForStore(keyFile, fingerprint, &error);
    if (!cipher_) return rollback();

    for (const Migration& step : kMigrations) {
        if (step.to <= version) continue;
        if (!Exec(db_, step.sql, &error)) return rollback();
    }
    if (version < 2) {
        // The passwords the first server kept as they were sent are enciphered in place.
        sqlite3_stmt* select = nullptr;
        sqlite3_stmt* update = nullptr;
        bool done =
            sqlite3_prepare_v2(db_, "SELECT uid, password FROM accounts", -1, &select, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v2(db_, "UPDATE accounts SET password = ?2 WHERE uid = ?1", -1,
                               &update, nullptr) == SQLITE_OK;
        int rc = SQLITE_DONE;
        while (done && (rc = sqlite3_step(select)) == SQLITE_ROW) {
            const std::optional<std::string> sealed = cipher_->Encipher(ColumnText(select, 1));
            done = sealed && sqlite3_bind_int64(update, 1, sqlite3_column_int64(select, 0)) ==
                                 SQLITE_OK &&
                   BindText(update, 2, *sealed) && sqlite3_step(update) == SQLITE_DONE;
            sqlite3_reset(update);
        }
        done = done && rc == SQLITE_DONE;
        if (!done) error = "enciphering the stored passwords failed: " + Reason(db_);
        sqlite3_finalize(select);
        sqlite3_finalize(update);
        if (!done) return rollback();
    }
    if (!fingerprint) {
        const std::string insert =
            "INSERT INTO server_key (fingerprint) VALUES ('" + cipher_->Fingerprint() + "')";
        if (!Exec(db_, insert.c_str(), &error)) return rollback();
    }
    if (version != kSchemaVersion) {
        const std::string mark = "DELETE FROM schema_version; INSERT INTO schema_version VALUES (" +
                                 std::to_string(kSchemaVersion) +
                                 "); PRAGMA user_version = " + std::to_string(kSchemaVersion) +
                                 "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                                 ";";
        if (!Exec(db_, mark.c_str(), &error)) return rollback();
        if (version > 0)
            Log::Get().info("server database: tables brought from version {} to {}", version,
                            kSchemaVersion);
    }
    if (!Exec(db_, "COMMIT", &error)) return rollback();
    return true;
}

bool SqliteServerStore::Prepare(std::string& error) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&insertAccount_, "INSERT INTO accounts (password, created, updated) VALUES (?1, ?2, ?2)"},
        {&deleteAccount_, "DELETE FROM accounts WHERE uid = ?1"},
        {&selectPassword_, "SELECT password FROM accounts WHERE uid = ?1"},
        {&selectRealName_, "SELECT real_name FROM accounts WHERE uid = ?1"},
        {&updateRealName_, "UPDATE accounts SET real_name = ?2, updated = ?3 WHERE uid = ?1"},
        {&selectVersion_,
         "SELECT version FROM archives WHERE uid = ?1 ORDER BY version DESC LIMIT 1"},
        {&selectArchive_,
         "SELECT version, archive, archive_check, saved, restored_from FROM archives "
         "WHERE uid = ?1 ORDER BY version DESC LIMIT 1"},
        {&selectArchives_,
         "SELECT version, archive, archive_check, saved, restored_from FROM archives "
         "WHERE uid = ?1 ORDER BY version DESC"},
        {&insertArchive_,
         "INSERT INTO archives (uid, version, archive, archive_check, saved, restored_from) "
         "VALUES (?1, ?2, ?3, ?4, ?5, nullif(?6, 0))"},
        {&pruneArchives_,
         "DELETE FROM archives WHERE uid = ?1 AND version < (SELECT version FROM archives "
         "WHERE uid = ?1 ORDER BY version DESC LIMIT 1 OFFSET ?2)"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& [slot, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) !=
            SQLITE_OK) {
            error = Reason(db_);
            return false;
        }
    }
    return true;
}

void SqliteServerStore::LogFailure(const char* what) {
    Log::Get().error("server database: {} failed: {}", what, Reason(db_));
}

ServerStore::Found<std::int32_t> SqliteServerStore::CreateAccount(const std::string& password,
                                                                  std::int64_t now) {
    const std::optional<std::string> sealed = cipher_->Encipher(password);
    if (!sealed) {
        Log::Get().error("server database: a password could not be enciphered");
        return {};
    }
    std::lock_guard lock(mutex_);
    StatementUse use(insertAccount_);
    if (!BindText(insertAccount_, 1, *sealed) ||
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

ServerStore::Found<std::string> SqliteServerStore::Password(std::int32_t uid) {
    std::string sealed;
    {
        std::lock_guard lock(mutex_);
        StatementUse use(selectPassword_);
        sqlite3_bind_int(selectPassword_, 1, uid);
        const int rc = sqlite3_step(selectPassword_);
        if (rc == SQLITE_DONE) return {Status::Missing, {}};
        if (rc != SQLITE_ROW) {
            LogFailure("reading an account");
            return {};
        }
        sealed = ColumnText(selectPassword_, 0);
    }
    std::optional<std::string> password = cipher_->Decipher(sealed);
    if (!password) {
        Log::Get().error("server database: the password of account {} does not decipher", uid);
        return {};
    }
    return {Status::Ok, std::move(*password)};
}

ServerStore::Found<ServerStore::RealName> SqliteServerStore::RealNameOf(std::int32_t uid) {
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

ServerStore::Status SqliteServerStore::SetRealName(std::int32_t uid, RealName value,
                                                   std::int64_t now) {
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

ServerStore::Found<std::int64_t> SqliteServerStore::ArchiveVersion(std::int32_t uid) {
    std::lock_guard lock(mutex_);
    StatementUse use(selectVersion_);
    sqlite3_bind_int(selectVersion_, 1, uid);
    const int rc = sqlite3_step(selectVersion_);
    if (rc == SQLITE_ROW) return {Status::Ok, sqlite3_column_int64(selectVersion_, 0)};
    if (rc == SQLITE_DONE) return {Status::Missing, 0};
    LogFailure("reading an archive version");
    return {};
}

ServerStore::Found<ServerStore::StoredArchive> SqliteServerStore::LoadArchive(std::int32_t uid) {
    std::lock_guard lock(mutex_);
    StatementUse use(selectArchive_);
    sqlite3_bind_int(selectArchive_, 1, uid);
    const int rc = sqlite3_step(selectArchive_);
    if (rc == SQLITE_ROW) return {Status::Ok, ReadArchiveRow(selectArchive_)};
    if (rc == SQLITE_DONE) return {Status::Missing, {}};
    LogFailure("reading an archive");
    return {};
}

ServerStore::Found<std::vector<ServerStore::StoredArchive>> SqliteServerStore::Archives(
    std::int32_t uid) {
    std::lock_guard lock(mutex_);
    {
        StatementUse use(selectRealName_);
        sqlite3_bind_int(selectRealName_, 1, uid);
        const int rc = sqlite3_step(selectRealName_);
        if (rc == SQLITE_DONE) return {Status::Missing, {}};
        if (rc != SQLITE_ROW) {
            LogFailure("reading an account");
            return {};
        }
    }
    StatementUse use(selectArchives_);
    sqlite3_bind_int(selectArchives_, 1, uid);
    std::vector<StoredArchive> archives;
    int rc = SQLITE_DONE;
    while ((rc = sqlite3_step(selectArchives_)) == SQLITE_ROW)
        archives.push_back(ReadArchiveRow(selectArchives_));
    if (rc != SQLITE_DONE) {
        LogFailure("reading the archives of an account");
        return {};
    }
    return {Status::Ok, std::move(archives)};
}

ServerStore::Status SqliteServerStore::SaveArchive(std::int32_t uid,
                                                   const StoredArchive& archive) {
    std::lock_guard lock(mutex_);
    {
        StatementUse use(begin_);
        if (sqlite3_step(begin_) != SQLITE_DONE) {
            LogFailure("beginning to store an archive");
            return Status::Failed;
        }
    }
    Status status = SaveLocked(uid, archive);
    if (status == Status::Ok) {
        StatementUse use(commit_);
        if (sqlite3_step(commit_) == SQLITE_DONE) return status;
        LogFailure("storing an archive");
        status = Status::Failed;
    }
    StatementUse use(rollback_);
    sqlite3_step(rollback_);
    return status;
}

ServerStore::Status SqliteServerStore::SaveLocked(std::int32_t uid, const StoredArchive& archive) {
    {
        StatementUse use(selectArchive_);
        sqlite3_bind_int(selectArchive_, 1, uid);
        const int rc = sqlite3_step(selectArchive_);
        if (rc == SQLITE_ROW) {
            const StoredArchive stored = ReadArchiveRow(selectArchive_);
            if (stored.version == archive.version && stored.archive == archive.archive &&
                stored.check == archive.check)
                return Status::Ok;
            if (stored.version >= archive.version) return Status::Outdated;
        } else if (rc != SQLITE_DONE) {
            LogFailure("reading an archive");
            return Status::Failed;
        }
    }
    {
        StatementUse use(insertArchive_);
        const bool bound = sqlite3_bind_int(insertArchive_, 1, uid) == SQLITE_OK &&
                           sqlite3_bind_int64(insertArchive_, 2, archive.version) == SQLITE_OK &&
                           BindText(insertArchive_, 3, archive.archive) &&
                           BindText(insertArchive_, 4, archive.check) &&
                           sqlite3_bind_int64(insertArchive_, 5, archive.saved) == SQLITE_OK &&
                           sqlite3_bind_int64(insertArchive_, 6, archive.restoredFrom) == SQLITE_OK;
        const int rc = bound ? sqlite3_step(insertArchive_) : SQLITE_MISUSE;
        if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) return Status::Missing;
        if (rc != SQLITE_DONE) {
            LogFailure("storing an archive");
            return Status::Failed;
        }
    }
    StatementUse use(pruneArchives_);
    sqlite3_bind_int(pruneArchives_, 1, uid);
    sqlite3_bind_int64(pruneArchives_, 2, static_cast<sqlite3_int64>(archiveHistory_) - 1);
    if (sqlite3_step(pruneArchives_) != SQLITE_DONE) {
        LogFailure("dropping the oldest archives");
        return Status::Failed;
    }
    return Status::Ok;
}

}  // namespace quistel
