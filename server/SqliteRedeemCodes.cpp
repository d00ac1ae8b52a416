// The redeem codes of the SQLite store.
#include <sqlite3.h>

#include "server/SqliteServerStore.h"
#include "server/SqliteStatement.h"

namespace quistel {

using namespace sqlite;

// Finalizing a null statement does nothing, so a set that was only partly prepared may be
// destroyed too. It has to go before the connection is closed, which the store's destructor sees
// to.
SqliteServerStore::CodeStatements::~CodeStatements() {
    for (sqlite3_stmt* statement :
         {insertCode, selectCodes, selectCode, selectRedemption, insertRedemption, countRedemption})
        sqlite3_finalize(statement);
}

// Runs after Migrate, since SQLite can prepare a statement only when the tables it names exist.
// The statements belong to the writing connection, so they are used only inside Commit.
bool SqliteServerStore::PrepareCodes(std::string& error) {
    codes_ = std::make_unique<CodeStatements>();
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&codes_->insertCode,
         "INSERT INTO redeem_codes (code, rewards, max_redemptions, valid_from, valid_until, "
         "created) VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (code) DO NOTHING"},
        {&codes_->selectCodes,
         "SELECT code, rewards, max_redemptions, valid_from, valid_until, created, redemptions "
         "FROM redeem_codes ORDER BY code"},
        {&codes_->selectCode,
         "SELECT rewards, max_redemptions, valid_from, valid_until, redemptions FROM "
         "redeem_codes WHERE code = ?1"},
        {&codes_->selectRedemption,
         "SELECT request_id, rewards FROM redemptions WHERE code = ?1 AND uid = ?2"},
        {&codes_->insertRedemption,
         "INSERT INTO redemptions (code, uid, request_id, redeemed, rewards) VALUES (?1, ?2, ?3, "
         "?4, ?5)"},
        {&codes_->countRedemption,
         "UPDATE redeem_codes SET redemptions = redemptions + 1 WHERE code = ?1"},
    };
    // The first statement that fails ends the opening; those prepared before it are finalized when
    // the store is destroyed.
    for (const auto& [slot, sql] : statements)
        if (!Prepared(db_, sql, slot, error)) return false;
    return true;
}

// A code that exists already is no failure: the insert's ON CONFLICT clause skips the row, and the
// caller learns of it through the value false.
ServerStore::Found<bool> SqliteServerStore::AddRedeemCode(const RedeemCodeRecord& code) {
    bool added = false;
    const Status status = Commit([&] {
        sqlite3_stmt* insert = codes_->insertCode;
        StatementUse use(insert);
        const bool bound = BindText(insert, 1, code.code) && BindText(insert, 2, code.rewards) &&
                           sqlite3_bind_int64(insert, 3, code.maxRedemptions) == SQLITE_OK &&
                           sqlite3_bind_int64(insert, 4, code.validFrom) == SQLITE_OK &&
                           sqlite3_bind_int64(insert, 5, code.validUntil) == SQLITE_OK &&
                           sqlite3_bind_int64(insert, 6, code.created) == SQLITE_OK;
        if (!bound || sqlite3_step(insert) != SQLITE_DONE) {
            LogFailure(db_, "adding a redeem code");
            return Status::Failed;
        }
        // The change count is 1 for a new row and 0 when the conflict clause skipped it. It must
        // be read before another write of the same batch runs on this connection.
        added = sqlite3_changes(db_) == 1;
        return Status::Ok;
    });
    // An insert that succeeded may still be lost when its batch fails to commit, so added counts
    // only with Ok; the empty result means Failed.
    if (status != Status::Ok) return {};
    return {Status::Ok, added};
}

// Read on the writing connection, in the order of the writes: the counts are those of every
// redemption answered so far. Listing is the studio's command, not the game's.
ServerStore::Found<std::vector<RedeemCodeRecord>> SqliteServerStore::RedeemCodes() {
    std::vector<RedeemCodeRecord> codes;
    const Status status = Commit([&] {
        sqlite3_stmt* select = codes_->selectCodes;
        StatementUse use(select);
        int rc = SQLITE_DONE;
        while ((rc = sqlite3_step(select)) == SQLITE_ROW)
            codes.push_back({ColumnText(select, 0), ColumnText(select, 1),
                             sqlite3_column_int64(select, 2), sqlite3_column_int64(select, 3),
                             sqlite3_column_int64(select, 4), sqlite3_column_int64(select, 5),
                             sqlite3_column_int64(select, 6)});
        // The loop ends on any result but a row, so only SQLITE_DONE proves the list complete; a
        // list cut short by an error is dropped below.
        if (rc == SQLITE_DONE) return Status::Ok;
        LogFailure(db_, "reading the redeem codes");
        return Status::Failed;
    });
    if (status != Status::Ok) return {};
    return {Status::Ok, std::move(codes)};
}

// A refusal is an answer, not a failure: it comes back as Ok with its verdict and without rewards.
// The order of the checks matters: an earlier redemption is looked for before the dates and the
// total, so a request sent again after the code expired or was used up still gets PaidBefore.
ServerStore::Found<CodeRedemption> SqliteServerStore::Redeem(std::int32_t uid,
                                                             const std::string& code,
                                                             const std::string& requestId,
                                                             std::int64_t now) {
    using Verdict = CodeRedemption::Verdict;
    CodeRedemption redemption;
    // One write on the one writing connection: no other redemption runs between the checks
    // and the counting, in this server or another on the same file.
    const Status status = Commit([&] {
        RedeemCodeRecord stored;
        {
            sqlite3_stmt* select = codes_->selectCode;
            StatementUse use(select);
            if (!BindText(select, 1, code)) return Status::Failed;
            const int rc = sqlite3_step(select);
            if (rc == SQLITE_DONE) {
                redemption.verdict = Verdict::Unknown;
                return Status::Ok;
            }
            if (rc != SQLITE_ROW) {
                LogFailure(db_, "reading a redeem code");
                return Status::Failed;
            }
            // The query leaves out the code and its creation time: the code comes from the
            // argument, and the 0 fills the creation time, which no check here reads.
            stored = {code,
                      ColumnText(select, 0),
                      sqlite3_column_int64(select, 1),
                      sqlite3_column_int64(select, 2),
                      sqlite3_column_int64(select, 3),
                      0,
                      sqlite3_column_int64(select, 4)};
        }
        {
            sqlite3_stmt* select = codes_->selectRedemption;
            StatementUse use(select);
            if (!BindText(select, 1, code) || sqlite3_bind_int(select, 2, uid) != SQLITE_OK)
                return Status::Failed;
            const int rc = sqlite3_step(select);
            if (rc == SQLITE_ROW) {
                // The request id tells a repeated request from a second try. The rewards come from
                // the redemption's own row, as they were paid then; another id gets Used and no
                // rewards.
                const bool same = ColumnText(select, 0) == requestId;
                redemption.verdict = same ? Verdict::PaidBefore : Verdict::Used;
                if (same) redemption.rewards = ColumnText(select, 1);
                return Status::Ok;
            }
            if (rc != SQLITE_DONE) {
                LogFailure(db_, "reading a redemption");
                return Status::Failed;
            }
        }
        // The window includes its start and excludes its end, and 0 leaves a side open. With 100
        // and 200, time 99 is NotYetValid, 100 to 199 pass and 200 is Expired.
        if (stored.validFrom != 0 && now < stored.validFrom) {
            redemption.verdict = Verdict::NotYetValid;
            return Status::Ok;
        }
        if (stored.validUntil != 0 && now >= stored.validUntil) {
            redemption.verdict = Verdict::Expired;
            return Status::Ok;
        }
        // With a maximum of 3, a count of 2 passes and becomes 3, and the next account gets
        // UsedUp; a maximum of 0 sets no limit.
        if (stored.maxRedemptions != 0 && stored.redemptions >= stored.maxRedemptions) {
            redemption.verdict = Verdict::UsedUp;
            return Status::Ok;
        }
        {
            sqlite3_stmt* insert = codes_->insertRedemption;
            StatementUse use(insert);
            const bool bound =
                BindText(insert, 1, code) && sqlite3_bind_int(insert, 2, uid) == SQLITE_OK &&
                BindText(insert, 3, requestId) && sqlite3_bind_int64(insert, 4, now) == SQLITE_OK &&
                BindText(insert, 5, stored.rewards);
            // A failed bind is given an error code of its own, so it takes the same failure path
            // as a failed step.
            const int rc = bound ? sqlite3_step(insert) : SQLITE_MISUSE;
            // The code was found in this same transaction, so the foreign key that fails is the
            // account's.
            if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) return Status::Missing;
            if (rc != SQLITE_DONE) {
                LogFailure(db_, "storing a redemption");
                return Status::Failed;
            }
        }
        sqlite3_stmt* count = codes_->countRedemption;
        StatementUse use(count);
        // The count must move together with the redemption's row: on failure here the batch rolls
        // this write back, row included.
        if (!BindText(count, 1, code) || sqlite3_step(count) != SQLITE_DONE) {
            LogFailure(db_, "counting a redemption");
            return Status::Failed;
        }
        redemption.verdict = Verdict::Paid;
        redemption.rewards = std::move(stored.rewards);
        return Status::Ok;
    });
    // A Paid verdict whose commit failed must not get out, so any other status travels with an
    // empty redemption.
    if (status != Status::Ok) return {status, {}};
    return {Status::Ok, std::move(redemption)};
}

}  // namespace quistel
