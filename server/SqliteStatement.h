#pragma once

#include <sqlite3.h>

#include <string>

#include "platform/Log.h"

namespace quistel::sqlite {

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

inline bool BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8) == SQLITE_OK;
}

inline std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(size));
}

inline std::string Reason(sqlite3* db) {
    return db == nullptr ? "out of memory" : sqlite3_errmsg(db);
}

// Runs a statement that gives no rows.
inline bool Done(sqlite3_stmt* statement) {
    StatementUse use(statement);
    return sqlite3_step(statement) == SQLITE_DONE;
}

// Prepares a statement that lives as long as its connection.
inline bool Prepared(sqlite3* db, const char* sql, sqlite3_stmt** slot, std::string& error) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) == SQLITE_OK)
        return true;
    error = Reason(db);
    return false;
}

inline void LogFailure(sqlite3* db, const char* what) {
    Log::Get().error("server database: {} failed: {}", what, Reason(db));
}

}  // namespace quistel::sqlite
