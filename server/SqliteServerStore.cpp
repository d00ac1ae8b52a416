/*
 * Keeps accounts and archives in one SQLite file through a single writing connection and a pool of
 * reading ones. Open checks the file, migrates it, prepares the statements, opens the readers and
 * starts the group commit last, so nothing is served from a store half made. A write is handed to
 * Commit as a function; RunBatch runs several in one transaction, each in its own savepoint, and
 * their statuses hold once that transaction is committed. A read leases a reader and waits while
 * all are out. Enciphering and packing happen outside the write transaction, which keeps the write
 * lock short.
 */
#include "server/SqliteServerStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <limits>
#include <utility>

#include "platform/Log.h"
#include "server/ArchivePacking.h"
#include "server/SqliteStatement.h"

namespace quistel {

namespace {

using namespace sqlite;

// Marks a database file as the server's ("QSTS"), so pointing --db at some other SQLite
// file is refused instead of writing tables into it.
constexpr int kApplicationId = 0x51535453;
// How long a write waits for another process's (a support command beside a busy server).
constexpr int kBusyTimeoutMs = 5000;

// Each step brings the tables from the version before it to its own. Version 1 kept one
// archive per account and the passwords as they were sent; version 2 keeps a history of
// archives, the key's fingerprint and enciphered passwords; version 3 keeps new archives
// packed (ArchivePacking), with the length of their text (0: the archive is its text);
// version 4 keeps the redeem codes and their redemptions.
struct Migration {
    // The version the tables have once this step has run.
    int to;
    const char* sql;
};
// Migrate runs these in order and skips those up to the stored version: a file of version 2 gets
// steps 3 and 4. They must stay in ascending order, and the last must reach kSchemaVersion, which
// Migrate records afterwards. Step 2 copies the archives into a new table because SQLite cannot
// change a primary key in place, here from uid to uid and version.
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
    {3, R"sql(
ALTER TABLE archives ADD COLUMN text_bytes INTEGER NOT NULL DEFAULT 0;
)sql"},
    {4, R"sql(
CREATE TABLE redeem_codes (
    code            TEXT    PRIMARY KEY,
    rewards         TEXT    NOT NULL,
    max_redemptions INTEGER NOT NULL DEFAULT 0,
    valid_from      INTEGER NOT NULL DEFAULT 0,
    valid_until     INTEGER NOT NULL DEFAULT 0,
    created         INTEGER NOT NULL,
    redemptions     INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE redemptions (
    code       TEXT    NOT NULL REFERENCES redeem_codes(code),
    uid        INTEGER NOT NULL REFERENCES accounts(uid),
    request_id TEXT    NOT NULL,
    redeemed   INTEGER NOT NULL,
    rewards    TEXT    NOT NULL,
    PRIMARY KEY (code, uid)
);
)sql"},
};

bool Exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // The message is allocated by SQLite and freed below, where null is allowed. Callers that have
    // no use for the reason pass a null error.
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
    // The column has to be read before the statement is finalized, which ends the row. A caller
    // asks for a number, a text or both and passes null for the other.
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

// Unlike QueryOne, this treats a query without a row as an error, so value is set whenever it
// returns true.
bool QueryInt(sqlite3* db, const char* sql, long long& value, std::string& error) {
    bool found = false;
    if (!QueryOne(db, sql, nullptr, &value, found, error)) return false;
    if (!found) error = "no answer to " + std::string(sql);
    return found;
}

// The version of the tables: the version table's once there is one, before it the file's
// user version (1 for the first server's files, 0 for a new file).
bool StoredVersion(sqlite3* db, long long& version, std::string& error) {
    // The table is looked up by name first, because preparing a query on a table that does not
    // exist would fail and look like a broken file.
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

// User ids run from 1 to 2147483647.
bool FitsUserId(long long value) {
    return value >= 1 && value <= std::numeric_limits<std::int32_t>::max();
}

// The archive of a row (version, archive, check, saved, restored from, text bytes), its text
// unpacked; nothing when it does not unpack.
std::optional<ServerStore::StoredArchive> ReadArchiveRow(sqlite3_stmt* statement) {
    // The columns are read by position, so the queries behind selectArchive and selectArchives
    // must keep this order. An upload has NULL in restored_from, which SQLite reads as 0.
    ServerStore::StoredArchive archive{sqlite3_column_int64(statement, 0), ColumnText(statement, 1),
                                       ColumnText(statement, 2), sqlite3_column_int64(statement, 3),
                                       sqlite3_column_int64(statement, 4)};
    const sqlite3_int64 textBytes = sqlite3_column_int64(statement, 5);
    // Rows from before version 3 got 0 from the column's default and hold their text as it is.
    if (textBytes == 0) return archive;
    std::optional<std::string> text =
        ArchivePacking::Unpack(archive.archive, static_cast<std::size_t>(textBytes));
    if (!text) {
        Log::Get().error("server database: archive {} does not unpack", archive.version);
        return std::nullopt;
    }
    archive.archive = std::move(*text);
    return archive;
}

}  // namespace

// A connection that only reads, with its statements.
struct SqliteServerStore::Reader {
    // All pointers start null, so the destructor also works after an Open that stopped halfway.
    sqlite3* db = nullptr;
    sqlite3_stmt* selectPassword = nullptr;
    sqlite3_stmt* selectRealName = nullptr;
    sqlite3_stmt* selectVersion = nullptr;
    sqlite3_stmt* selectArchive = nullptr;
    sqlite3_stmt* selectArchives = nullptr;
    sqlite3_stmt* selectSchema = nullptr;

    // The statements go first: sqlite3_close refuses a connection that still has some.
    ~Reader() {
        for (sqlite3_stmt* statement : {selectPassword, selectRealName, selectVersion,
                                        selectArchive, selectArchives, selectSchema})
            sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    // Expects the file and its tables to exist: there is no create flag, and the statements name
    // the tables. SQLITE_OPEN_NOMUTEX leaves the connection without a lock of its own, so only one
    // thread at a time may use it, which ReaderLease ensures. It is opened for writing because
    // readers of a WAL database also use its shared-memory file; query_only then refuses changes
    // to the data.
    bool Open(const std::filesystem::path& file, std::string& error) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            error = Reason(db);
            return false;
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_extended_result_codes(db, 1);
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&selectPassword, "SELECT password FROM accounts WHERE uid = ?1"},
            {&selectRealName, "SELECT real_name FROM accounts WHERE uid = ?1"},
            {&selectVersion,
             "SELECT version FROM archives WHERE uid = ?1 ORDER BY version DESC LIMIT 1"},
            {&selectArchive,
             "SELECT version, archive, archive_check, saved, restored_from, text_bytes FROM "
             "archives WHERE uid = ?1 ORDER BY version DESC LIMIT 1"},
            {&selectArchives,
             "SELECT version, archive, archive_check, saved, restored_from, text_bytes FROM "
             "archives WHERE uid = ?1 ORDER BY version DESC"},
            {&selectSchema, "SELECT version FROM schema_version"},
        };
        if (!Exec(db, "PRAGMA query_only = ON", &error)) return false;
        // A negative cache size is in KiB: 8192 KiB are 8 MiB for each reader.
        if (!Exec(db, "PRAGMA cache_size = -8192", &error)) return false;
        for (const auto& [slot, sql] : statements)
            if (!Prepared(db, sql, slot, error)) return false;
        return true;
    }
};

// Holds one reader for a scope, so each early return of a read gives it back. A thread should hold
// one lease at a time: a second one could wait for a reader that the thread itself keeps.
class SqliteServerStore::ReaderLease {
  public:
    explicit ReaderLease(SqliteServerStore& store) : store_(store), reader_(store.TakeReader()) {}
    ~ReaderLease() { store_.GiveReader(reader_); }
    ReaderLease(const ReaderLease&) = delete;
    ReaderLease& operator=(const ReaderLease&) = delete;
    Reader* operator->() const { return &reader_; }

  private:
    SqliteServerStore& store_;
    Reader& reader_;
};

// Does nothing that can fail; the connections, the tables and the key are taken in Open, which can
// report a reason.
SqliteServerStore::SqliteServerStore(std::size_t archiveHistory)
    : archiveHistory_(archiveHistory) {}

// Each step that fails returns through fail, and the half-opened store is then destroyed with what
// it has so far. The checks that can refuse a file come before the first write to it.
std::unique_ptr<SqliteServerStore> SqliteServerStore::Open(const std::filesystem::path& file,
                                                           const StoreSettings& settings,
                                                           std::string* error) {
    std::unique_ptr<SqliteServerStore> store(new SqliteServerStore(settings.archiveHistory));
    std::string reason;
    // Returns null, so a failing step can set the reason and leave in one statement.
    const auto fail = [&](const std::string& why) {
        if (error != nullptr)
            *error = "cannot open the server database " + file.string() + ": " + why;
        return nullptr;
    };

    if (file.empty()) return fail("no file given");
    // A new file is the owner's alone from its first byte; SQLite gives its journals the
    // same permissions.
    const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // A negative result is no error here: with O_EXCL an existing file is left alone, its
    // permissions too, and a real problem with the path shows when SQLite opens it.
    if (made >= 0) ::close(made);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &store->db_, flags, nullptr) != SQLITE_OK)
        return fail(Reason(store->db_));
    sqlite3_busy_timeout(store->db_, kBusyTimeoutMs);
    // Without extended codes a failed foreign key would come back as the general
    // SQLITE_CONSTRAINT, and Redeem and SaveLocked could not tell a missing account from other
    // failures.
    sqlite3_extended_result_codes(store->db_, 1);

    // Reading the header is the first access to the file: a file that is not SQLite at all
    // fails here, before anything is written.
    long long applicationId = 0;
    long long objects = 0;
    if (!QueryInt(store->db_, "PRAGMA application_id", applicationId, reason)) return fail(reason);
    if (!QueryInt(store->db_, "SELECT count(*) FROM sqlite_master", objects, reason))
        return fail(reason);
    // Both must hold for a new file. A database of another program that never set an application
    // id has 0 here too, but it has tables, so it is refused.
    const bool fresh = applicationId == 0 && objects == 0;
    if (!fresh && applicationId != kApplicationId) return fail("it is another program's database");
    long long version = 0;
    // Refuses a later version before anything is written. Migrate reads the version again, because
    // another server may change it before the lock is taken.
    if (!StoredVersion(store->db_, version, reason)) return fail(reason);
    if (version > kSchemaVersion) return fail(NewerThanOurs(version));

    // A save the server has answered with success must survive a power cut as well.
    if (!Exec(store->db_, "PRAGMA synchronous = FULL", &reason)) return fail(reason);
    // SQLite sets this per connection and ignores it inside a transaction, so it comes before
    // Migrate. The foreign keys are how a write finds out that its account does not exist.
    if (!Exec(store->db_, "PRAGMA foreign_keys = ON", &reason)) return fail(reason);
    // What is replaced or dropped (a password written before it was enciphered, an archive
    // past the history) is overwritten, not left in the file's free pages.
    if (!Exec(store->db_, "PRAGMA secure_delete = ON", &reason)) return fail(reason);

    if (!store->Migrate(settings.KeyFileFor(file.string()), reason)) return fail(reason);
    // The journal changes the file too, so it comes once the file is known to be usable.
    if (!Exec(store->db_, "PRAGMA journal_mode = WAL", &reason)) return fail(reason);
    // From now on what is dropped is cleared where that costs no more writes: an archive
    // past the history leaves its pages to the free list until the next archive takes them,
    // instead of every upload writing its oldest archive's pages over with zeros.
    if (!Exec(store->db_, "PRAGMA secure_delete = FAST", &reason)) return fail(reason);
    // The pages a batch of writes goes through stay at hand (32 MiB; the readers 8 each).
    if (!Exec(store->db_, "PRAGMA cache_size = -32768", &reason)) return fail(reason);
    // Both need the finished tables, so they follow Migrate.
    if (!store->Prepare(reason) || !store->PrepareCodes(reason)) return fail(reason);
    if (!store->OpenReaders(file, settings.connections, reason)) return fail(reason);
    // The plain pointer stays good: the store keeps its address when the unique_ptr is handed on,
    // and its destructor ends commits_ before anything the batches use.
    SqliteServerStore* self = store.get();
    store->commits_ = std::make_unique<GroupCommit<Write>>(
        [self](const std::vector<Write*>& batch, std::size_t) { self->RunBatch(batch); });
    return store;
}

SqliteServerStore::~SqliteServerStore() {
    // The writes handed in are committed before the connection goes.
    commits_.reset();
    // Every statement has to be finalized before its connection closes. The null ones of an Open
    // that failed early are harmless.
    codes_.reset();
    readers_.clear();
    for (sqlite3_stmt* statement :
         {insertAccount_, updateRealName_, selectNewest_, insertArchive_, pruneArchives_, begin_,
          commit_, rollback_, savepoint_, release_, rollbackTo_})
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}
// Brings the tables to kSchemaVersion and sets cipher_, all in one transaction. SQLite rolls back
// table changes like data, so a failure at any step leaves the file as it was. A file already
// current runs no table step, but still gets its cipher here.
bool SqliteServerStore::Migrate(const std::filesystem::path& keyFile, std::string& error) {
    // The write lock is taken first: a second server opening the same file at the same time
    // waits, then finds the tables made.
    if (!Exec(db_, "BEGIN IMMEDIATE", &error)) return false;
    // The rollback passes no error text, so the reason that led here is kept.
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
    // The key's table exists from version 2 on; asking an older file for it would fail. Without a
    // row the fingerprint stays empty and is stored further down.
    if (version >= 2) {
        std::string stored;
        bool found = false;
        if (!QueryOne(db_, "SELECT fingerprint FROM server_key", &stored, nullptr, found, error))
            return rollback();
        if (found) fingerprint = stored;
    }
    // The key comes before the first table step, so without a usable key nothing is changed.
    cipher_ = PasswordCipher::ForStore(keyFile, fingerprint, &error);
    if (!cipher_) return rollback();

    for (const Migration& step : kMigrations) {
        if (step.to <= version) continue;
        if (!Exec(db_, step.sql, &error)) return rollback();
    }
    // A new file comes through here as well, with version 0: it has no accounts, so the loop ends
    // at once.
    if (version < 2) {
        // The passwords the first server kept as they were sent are enciphered in place.
        sqlite3_stmt* select = nullptr;
        sqlite3_stmt* update = nullptr;
        bool done = sqlite3_prepare_v2(db_, "SELECT uid, password FROM accounts", -1, &select,
                                       nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(db_, "UPDATE accounts SET password = ?2 WHERE uid = ?1", -1,
                                       &update, nullptr) == SQLITE_OK;
        int rc = SQLITE_DONE;
        while (done && (rc = sqlite3_step(select)) == SQLITE_ROW) {
            const std::optional<std::string> sealed = cipher_->Encipher(ColumnText(select, 1));
            // The chain stops at the first part that fails, and done then ends the loop.
            done = sealed &&
                   sqlite3_bind_int64(update, 1, sqlite3_column_int64(select, 0)) == SQLITE_OK &&
                   BindText(update, 2, *sealed) && sqlite3_step(update) == SQLITE_DONE;
            // A statement that has been stepped takes new values only after a reset.
            sqlite3_reset(update);
        }
        // The loop also ends when reading fails, so the passwords count as converted only if the
        // rows ran out without an error.
        done = done && rc == SQLITE_DONE;
        // The reason is taken before the statements are finalized, while the connection still
        // holds the failed call's message.
        if (!done) error = "enciphering the stored passwords failed: " + Reason(db_);
        sqlite3_finalize(select);
        sqlite3_finalize(update);
        if (!done) return rollback();
    }
    // Ties the file to its key: the next opening reads this fingerprint and hands it to ForStore.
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
        // A new file starts at version 0 and is not reported as an upgrade.
        if (version > 0)
            Log::Get().info("server database: tables brought from version {} to {}", version,
                            kSchemaVersion);
    }
    if (!Exec(db_, "COMMIT", &error)) return rollback();
    return true;
}

bool SqliteServerStore::Prepare(std::string& error) {
    // The transaction's own commands are prepared once too, since RunBatch runs them for each
    // batch and each write. A new account takes one time for both of its dates and leaves its uid
    // to SQLite. A restoredFrom of 0 is stored as NULL.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&insertAccount_, "INSERT INTO accounts (password, created, updated) VALUES (?1, ?2, ?2)"},
        {&updateRealName_, "UPDATE accounts SET real_name = ?2, updated = ?3 WHERE uid = ?1"},
        {&selectNewest_,
         "SELECT version, archive_check FROM archives WHERE uid = ?1 ORDER BY version DESC "
         "LIMIT 1"},
        {&insertArchive_,
         "INSERT INTO archives (uid, version, archive, archive_check, saved, restored_from, "
         "text_bytes) VALUES (?1, ?2, ?3, ?4, ?5, nullif(?6, 0), ?7)"},
        {&pruneArchives_,
         "DELETE FROM archives WHERE uid = ?1 AND version < (SELECT version FROM archives "
         "WHERE uid = ?1 ORDER BY version DESC LIMIT 1 OFFSET ?2)"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&savepoint_, "SAVEPOINT one_write"},
        {&release_, "RELEASE one_write"},
        {&rollbackTo_, "ROLLBACK TO one_write"},
    };
    for (const auto& [slot, sql] : statements)
        if (!Prepared(db_, sql, slot, error)) return false;
    return true;
}

// Takes no lock, because no other thread knows the store yet. The idle list's pointers stay valid
// while readers_ grows, since each reader is held by its own unique_ptr. The count must be at
// least 1: with no readers, TakeReader would wait without end.
bool SqliteServerStore::OpenReaders(const std::filesystem::path& file, std::size_t count,
                                    std::string& error) {
    for (std::size_t i = 0; i < count; ++i) {
        readers_.push_back(std::make_unique<Reader>());
        if (!readers_.back()->Open(file, error)) return false;
        idleReaders_.push_back(readers_.back().get());
    }
    return true;
}

// Waits without a time limit until a reader is idle, so the size of the pool bounds how many reads
// run at once. The reader given back last goes out first.
SqliteServerStore::Reader& SqliteServerStore::TakeReader() {
    std::unique_lock lock(readersMutex_);
    readerFree_.wait(lock, [this] { return !idleReaders_.empty(); });
    Reader* reader = idleReaders_.back();
    idleReaders_.pop_back();
    return *reader;
}

void SqliteServerStore::GiveReader(Reader& reader) {
    {
        std::lock_guard lock(readersMutex_);
        idleReaders_.push_back(&reader);
    }
    // One reader serves one waiter, so a single wake-up is enough. It comes after the unlock, so
    // the woken thread does not run into a mutex still held.
    readerFree_.notify_one();
}

// Runs a batch as one transaction, so its writes share one commit to disk. Savepoints keep them
// apart: if the second of three is Outdated, its changes are undone and the first and third are
// still committed. The writes run in the batch's order, each seeing what the earlier ones left.
void SqliteServerStore::RunBatch(const std::vector<Write*>& batch) {
    // BEGIN IMMEDIATE takes the write lock at once, waiting up to kBusyTimeoutMs for another
    // process. Without it no write has run, so all of them fail.
    if (!Done(begin_)) {
        LogFailure(db_, "beginning to write");
        for (Write* write : batch) write->status = Status::Failed;
        return;
    }
    for (Write* write : batch) {
        // Without its savepoint a write could not be undone alone, so it is not run; the rest of
        // the batch goes on.
        if (!Done(savepoint_)) {
            LogFailure(db_, "beginning one write");
            write->status = Status::Failed;
            continue;
        }
        write->status = write->apply();
        // What a write that did not succeed changed goes; the others' stays.
        if (write->status != Status::Ok) Done(rollbackTo_);
        // ROLLBACK TO undoes the changes but keeps the savepoint, so it is released in both cases.
        Done(release_);
    }
    if (Done(commit_)) return;
    LogFailure(db_, "committing writes");
    // Ends the transaction if the failed commit left it open; otherwise the next batch could not
    // begin.
    Done(rollback_);
    // Ok was set before the commit and is now untrue. Missing and Outdated stay, as they promised
    // no change.
    for (Write* write : batch)
        if (write->status == Status::Ok) write->status = Status::Failed;
}

// The write lives on this stack frame and its status is read right after Submit, so Submit has to
// return only once the batch is through. This is also why callers may capture their locals by
// reference. What a function stored in them counts only when the status is Ok.
ServerStore::Status SqliteServerStore::Commit(std::function<Status()> apply) {
    Write write{std::move(apply)};
    commits_->Submit(write);
    return write.status;
}

ServerStore::Found<std::int32_t> SqliteServerStore::CreateAccount(const std::string& password,
                                                                  std::int64_t now) {
    // Enciphered before the write is handed in, so a failure never reaches the database and the
    // batch does not wait for it.
    const std::optional<std::string> sealed = cipher_->Encipher(password);
    if (!sealed) {
        Log::Get().error("server database: a password could not be enciphered");
        return {};
    }
    std::int32_t uid = 0;
    const Status status = Commit([&] {
        StatementUse use(insertAccount_);
        if (!BindText(insertAccount_, 1, *sealed) ||
            sqlite3_bind_int64(insertAccount_, 2, now) != SQLITE_OK ||
            sqlite3_step(insertAccount_) != SQLITE_DONE) {
            LogFailure(db_, "creating an account");
            return Status::Failed;
        }
        // The uid is the table's rowid, so this is the new account's id. It must be read before
        // another insert on this connection.
        const sqlite3_int64 made = sqlite3_last_insert_rowid(db_);
        // The protocol carries user ids as 32-bit integers: an account whose id does not fit
        // could never log in, so it is not kept.
        if (!FitsUserId(made)) {
            Log::Get().error("server database: user ids are used up");
            return Status::Failed;
        }
        uid = static_cast<std::int32_t>(made);
        return Status::Ok;
    });
    if (status != Status::Ok) return {};
    return {Status::Ok, uid};
}

ServerStore::Found<std::string> SqliteServerStore::Password(std::int32_t uid) {
    // The block gives the reader back before the password is deciphered, so other reads need not
    // wait for that.
    std::string sealed;
    {
        ReaderLease reader(*this);
        // Declared after the lease and so destroyed before it: the statement is done with before
        // another thread can take the reader.
        StatementUse use(reader->selectPassword);
        sqlite3_bind_int(reader->selectPassword, 1, uid);
        const int rc = sqlite3_step(reader->selectPassword);
        // No row means no such account and is not logged; any other result but a row is a failure
        // of the database.
        if (rc == SQLITE_DONE) return {Status::Missing, {}};
        if (rc != SQLITE_ROW) {
            LogFailure(reader->db, "reading an account");
            return {};
        }
        sealed = ColumnText(reader->selectPassword, 0);
    }
    std::optional<std::string> password = cipher_->Decipher(sealed);
    // A password that cannot be deciphered is Failed, not Missing: the account does exist.
    if (!password) {
        Log::Get().error("server database: the password of account {} does not decipher", uid);
        return {};
    }
    return {Status::Ok, std::move(*password)};
}

ServerStore::Found<ServerStore::RealName> SqliteServerStore::RealNameOf(std::int32_t uid) {
    ReaderLease reader(*this);
    StatementUse use(reader->selectRealName);
    sqlite3_bind_int(reader->selectRealName, 1, uid);
    const int rc = sqlite3_step(reader->selectRealName);
    // The stored number becomes the enum as it is, with no check of its range.
    if (rc == SQLITE_ROW)
        return {Status::Ok, static_cast<RealName>(sqlite3_column_int(reader->selectRealName, 0))};
    if (rc == SQLITE_DONE) return {Status::Missing, {}};
    LogFailure(reader->db, "reading a real-name status");
    return {};
}

ServerStore::Status SqliteServerStore::SetRealName(std::int32_t uid, RealName value,
                                                   std::int64_t now) {
    return Commit([&] {
        StatementUse use(updateRealName_);
        sqlite3_bind_int(updateRealName_, 1, uid);
        sqlite3_bind_int(updateRealName_, 2, static_cast<int>(value));
        sqlite3_bind_int64(updateRealName_, 3, now);
        if (sqlite3_step(updateRealName_) != SQLITE_DONE) {
            LogFailure(db_, "storing a real-name status");
            return Status::Failed;
        }
        // SQLite counts a matched row even when its values stay the same, so 0 changes means that
        // there is no such account.
        return sqlite3_changes(db_) == 1 ? Status::Ok : Status::Missing;
    });
}

ServerStore::Found<std::int64_t> SqliteServerStore::ArchiveVersion(std::int32_t uid) {
    ReaderLease reader(*this);
    StatementUse use(reader->selectVersion);
    sqlite3_bind_int(reader->selectVersion, 1, uid);
    const int rc = sqlite3_step(reader->selectVersion);
    if (rc == SQLITE_ROW) return {Status::Ok, sqlite3_column_int64(reader->selectVersion, 0)};
    // Missing covers an unknown account as well as one that has no archive yet; LoadArchive
    // answers the same way.
    if (rc == SQLITE_DONE) return {Status::Missing, 0};
    LogFailure(reader->db, "reading an archive version");
    return {};
}

ServerStore::Found<ServerStore::StoredArchive> SqliteServerStore::LoadArchive(std::int32_t uid) {
    ReaderLease reader(*this);
    StatementUse use(reader->selectArchive);
    sqlite3_bind_int(reader->selectArchive, 1, uid);
    const int rc = sqlite3_step(reader->selectArchive);
    if (rc == SQLITE_ROW) {
        std::optional<StoredArchive> archive = ReadArchiveRow(reader->selectArchive);
        // An archive that does not unpack is Failed, so a caller cannot take a damaged row for an
        // account without an archive.
        if (!archive) return {};
        return {Status::Ok, std::move(*archive)};
    }
    if (rc == SQLITE_DONE) return {Status::Missing, {}};
    LogFailure(reader->db, "reading an archive");
    return {};
}

ServerStore::Found<std::vector<ServerStore::StoredArchive>> SqliteServerStore::Archives(
    std::int32_t uid) {
    ReaderLease reader(*this);
    {
        // Used here to see whether the account exists: an account without archives gets Ok with an
        // empty list, an unknown one Missing.
        StatementUse use(reader->selectRealName);
        sqlite3_bind_int(reader->selectRealName, 1, uid);
        const int rc = sqlite3_step(reader->selectRealName);
        if (rc == SQLITE_DONE) return {Status::Missing, {}};
        if (rc != SQLITE_ROW) {
            LogFailure(reader->db, "reading an account");
            return {};
        }
    }
    StatementUse use(reader->selectArchives);
    sqlite3_bind_int(reader->selectArchives, 1, uid);
    std::vector<StoredArchive> archives;
    int rc = SQLITE_DONE;
    while ((rc = sqlite3_step(reader->selectArchives)) == SQLITE_ROW) {
        std::optional<StoredArchive> archive = ReadArchiveRow(reader->selectArchives);
        // One archive that does not unpack fails the whole list, so a caller never gets a history
        // with a silent gap.
        if (!archive) return {};
        archives.push_back(std::move(*archive));
    }
    if (rc != SQLITE_DONE) {
        LogFailure(reader->db, "reading the archives of an account");
        return {};
    }
    return {Status::Ok, std::move(archives)};
}

ServerStore::Status SqliteServerStore::SaveArchive(std::int32_t uid, const StoredArchive& archive) {
    // Packed by the request's own thread, so the writes of a batch only write.
    const std::optional<std::string> packed = ArchivePacking::Pack(archive.archive);
    if (!packed) {
        Log::Get().error("server database: an archive could not be packed");
        return Status::Failed;
    }
    // The references stay good because Commit returns only after the write has run.
    return Commit([&] { return SaveLocked(uid, archive, *packed); });
}

// Waits for an idle reader like any read, so when all are out the answer comes once one is free.
bool SqliteServerStore::Reachable() {
    ReaderLease reader(*this);
    StatementUse use(reader->selectSchema);
    if (sqlite3_step(reader->selectSchema) == SQLITE_ROW) return true;
    LogFailure(reader->db, "reading the tables' version");
    return false;
}

// Runs inside a batch, under the write lock, so no upload can come between the comparison and the
// insert. With version 7 stored, an upload of 6 is Outdated, 7 with the same check is Ok without a
// write, 7 with another check is Outdated, and 8 is inserted.
ServerStore::Status SqliteServerStore::SaveLocked(std::int32_t uid, const StoredArchive& archive,
                                                  const std::string& packed) {
    {
        StatementUse use(selectNewest_);
        sqlite3_bind_int(selectNewest_, 1, uid);
        const int rc = sqlite3_step(selectNewest_);
        // No row means that the account has no archive yet, or does not exist; the insert below
        // tells which.
        if (rc == SQLITE_ROW) {
            const std::int64_t version = sqlite3_column_int64(selectNewest_, 0);
            if (version > archive.version) return Status::Outdated;
            // The check is over the text and the version: the same check is the same upload.
            if (version == archive.version)
                return ColumnText(selectNewest_, 1) == archive.check ? Status::Ok
                                                                     : Status::Outdated;
        } else if (rc != SQLITE_DONE) {
            LogFailure(db_, "reading an archive");
            return Status::Failed;
        }
    }
    {
        StatementUse use(insertArchive_);
        // The packed bytes are bound without a copy (SQLITE_STATIC), so packed must outlive the
        // step; SaveArchive holds it until Commit returns. They go in as a blob, which SQLite
        // keeps as it is even in a TEXT column. The last value is the length of the unpacked text,
        // which ReadArchiveRow needs to unpack it.
        const bool bound =
            sqlite3_bind_int(insertArchive_, 1, uid) == SQLITE_OK &&
            sqlite3_bind_int64(insertArchive_, 2, archive.version) == SQLITE_OK &&
            sqlite3_bind_blob64(insertArchive_, 3, packed.data(), packed.size(), SQLITE_STATIC) ==
                SQLITE_OK &&
            BindText(insertArchive_, 4, archive.check) &&
            sqlite3_bind_int64(insertArchive_, 5, archive.saved) == SQLITE_OK &&
            sqlite3_bind_int64(insertArchive_, 6, archive.restoredFrom) == SQLITE_OK &&
            sqlite3_bind_int64(insertArchive_, 7,
                               static_cast<sqlite3_int64>(archive.archive.size())) == SQLITE_OK;
        const int rc = bound ? sqlite3_step(insertArchive_) : SQLITE_MISUSE;
        // The foreign key on uid failed: there is no such account. A clash on uid and version
        // cannot occur, as the new version is above the highest stored one.
        if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) return Status::Missing;
        if (rc != SQLITE_DONE) {
            LogFailure(db_, "storing an archive");
            return Status::Failed;
        }
    }
    StatementUse use(pruneArchives_);
    sqlite3_bind_int(pruneArchives_, 1, uid);
    // The offset picks the oldest version to keep, and lower ones go. With a history of 3 and
    // versions 9, 8, 7 and 6, offset 2 finds 7 and deletes 6. With fewer rows the subquery gives
    // NULL and nothing is deleted. A history of 0 gives -1, which SQLite takes as 0, so the newest
    // archive stays.
    sqlite3_bind_int64(pruneArchives_, 2, static_cast<sqlite3_int64>(archiveHistory_) - 1);
    // A failure here undoes the new archive too, as it belongs to the same savepoint.
    if (sqlite3_step(pruneArchives_) != SQLITE_DONE) {
        LogFailure(db_, "dropping the oldest archives");
        return Status::Failed;
    }
    return Status::Ok;
}

}  // namespace quistel
