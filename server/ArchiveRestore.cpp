/*
 * Finds the asked-for version among the account's archives, parses its save, restamps it and
 * stores it as a new archive. The store is written once, at the very end, so a failure before that
 * leaves the account as it was. Each way out returns a status with a message, and the version is 0
 * unless the copy was stored.
 */
#include "server/ArchiveRestore.h"

#include <algorithm>

#include "net/AuthHelper.h"
#include "save/SaveVersion.h"
#include "server/SaveArchiveText.h"

namespace quistel {

ArchiveRestore::Outcome ArchiveRestore::Restore(ServerStore& store, std::int32_t uid,
                                                std::int64_t version, const LoginSecrets& secrets,
                                                std::int64_t now) {
    using Status = ServerStore::Status;
    const std::string account = "account " + std::to_string(uid);
    const ServerStore::Found<std::vector<ServerStore::StoredArchive>> archives =
        store.Archives(uid);
    if (archives.status == Status::Missing) return {Status::Missing, 0, "there is no " + account};
    if (!archives.Ok()) return {Status::Failed, 0, "the archives of " + account + " cannot be read"};
    const auto chosen =
        std::find_if(archives.value.begin(), archives.value.end(),
                     [version](const ServerStore::StoredArchive& a) { return a.version == version; });
    if (chosen == archives.value.end())
        return {Status::Missing, 0,
                account + " has no archive of version " + std::to_string(version) +
                    " (the command \"archives " + std::to_string(uid) + "\" lists those it has)"};

    auto save = SaveArchiveText::SaveOf(chosen->archive);
    if (!save)
        return {Status::Failed, 0,
                "archive " + std::to_string(version) + " of " + account +
                    " is not a save the game can load"};
    ServerStore::StoredArchive copy;
    // The list holds at least the chosen archive, so front() exists; it is taken as the newest.
    // With now at 1000 and the newest at 1500 the copy becomes 1501; with now at 2000 it becomes
    // 2000.
    copy.version = std::max(now, archives.value.front().version + 1);
    // The order matters: the version goes into the save first, the text is made from that save,
    // and the check from that text and version.
    SaveVersion::SetVersion(*save, copy.version);
    copy.archive = SaveArchiveText::Of(*save);
    copy.check = AuthHelper::ArchiveCheck(copy.archive, copy.version, secrets);
    copy.saved = now;
    copy.restoredFrom = version;

    switch (store.SaveArchive(uid, copy)) {
        case Status::Ok:
            return {Status::Ok, copy.version,
                    "archive " + std::to_string(version) + " of " + account +
                        " is the current one again, as version " + std::to_string(copy.version) +
                        "; the game takes it at its next login"};
        // The list was read before the copy was made, so an upload in between can leave the copy's
        // version behind.
        case Status::Outdated:
            return {Status::Outdated, 0,
                    "a newer archive of " + account +
                        " arrived meanwhile; nothing was restored (is the game still playing? "
                        "quit it and try again)"};
        case Status::Missing:
            return {Status::Missing, 0, "there is no " + account};
        case Status::Failed:
            break;
    }
    return {Status::Failed, 0, "the restored archive of " + account + " could not be stored"};
}

}  // namespace quistel
