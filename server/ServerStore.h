#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/RedeemCodeRecord.h"
#include "server/StoreSettings.h"

namespace quistel {

// The server's accounts and archives, in a SQLite file or a PostgreSQL database. Every
// operation is safe from many request threads at once, and, on one database, from several
// servers at once.
class ServerStore {
  public:
    // Outdated: an archive not newer than the stored one, which stays.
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
        // When the server stored it, and the version it is a copy of when support staff
        // restored it (0 for an upload).
        std::int64_t saved = 0;
        std::int64_t restoredFrom = 0;
    };

    // The values kept for an account's real-name check: nothing of the card itself.
    enum class RealName : int { NotChecked = 0, Adult = 1, Minor = 2 };

    // The version of the tables this server makes and reads; a store of a later one is
    // refused, an earlier one brought up to it at opening.
    static constexpr int kSchemaVersion = 4;

    // Opens the store at location (a SQLite file, made when missing, or a "postgresql://"
    // address), makes or brings up its tables and takes its password key. Null, with the
    // reason in error, when it cannot be opened, is not a store of ours, is of a later
    // version or its key is not there; nothing of it is changed then.
    static std::unique_ptr<ServerStore> Open(const std::string& location,
                                             const StoreSettings& settings, std::string* error);
    virtual ~ServerStore() = default;

    // A new account with the next unused user id; Failed when the database refuses it.
    virtual Found<std::int32_t> CreateAccount(const std::string& password, std::int64_t now) = 0;
    // The account's password as the game knows it.
    virtual Found<std::string> Password(std::int32_t uid) = 0;
    virtual Found<RealName> RealNameOf(std::int32_t uid) = 0;
    virtual Status SetRealName(std::int32_t uid, RealName value, std::int64_t now) = 0;

    // The current archive is the one of the highest version.
    virtual Found<std::int64_t> ArchiveVersion(std::int32_t uid) = 0;
    virtual Found<StoredArchive> LoadArchive(std::int32_t uid) = 0;
    // The account's archives, newest (the current one) first; Missing for no account.
    virtual Found<std::vector<StoredArchive>> Archives(std::int32_t uid) = 0;
    // Makes this archive the account's current one when it is newer than the stored one;
    // Outdated, and nothing changes, when it is older, or of the same version with another
    // check (its content's). The same archive sent again (its version and check) is Ok and
    // changes nothing. The comparison and the
    // write are one transaction, so two uploads that meet, on one server or two, cannot both
    // pass the check. The oldest archives past the history's length go.
    virtual Status SaveArchive(std::int32_t uid, const StoredArchive& archive) = 0;

    // Adds a redeem code: Ok with true, or with false when there is one of that code already
    // (which stays as it was).
    virtual Found<bool> AddRedeemCode(const RedeemCodeRecord& code) = 0;
    // Every redeem code with the number of its redemptions, in the order of their codes.
    virtual Found<std::vector<RedeemCodeRecord>> RedeemCodes() = 0;
    // Redeems the code for the account at time now under the game's request id. An account
    // redeems a code once; the same account, code and request id again is PaidBefore with the
    // rewards it was paid. The checks and the redemption are one transaction, so two requests
    // that meet, on one server or two, never pass the total together. Missing for no account.
    virtual Found<CodeRedemption> Redeem(std::int32_t uid, const std::string& code,
                                         const std::string& requestId, std::int64_t now) = 0;

    // Whether the store answers a read now (the server's health).
    virtual bool Reachable() = 0;

  protected:
    ServerStore() = default;
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;
};

}  // namespace quistel
