#pragma once

#include <cstdint>
#include <string>

#include "net/LoginSecrets.h"
#include "server/ServerStore.h"

namespace quistel {

// Support staff's way back to an earlier archive of an account. The game takes a cloud
// archive over its own save only when it is newer than the one both last agreed on, so the
// earlier archive comes back as a new one: a copy stamped with a version above every version
// the account has (the clock's time, or one more than the newest), in the save's own "UT"
// as well, with a fresh check. The player should have quit the game first: a save uploaded
// after the restore is newer still and replaces it.
class ArchiveRestore {
  public:
    struct Outcome {
        // Missing: no such account or no archive of that version; Outdated: an upload came
        // in between, so nothing was restored (run it again).
        ServerStore::Status status = ServerStore::Status::Failed;
        // The version the copy was stored as.
        std::int64_t version = 0;
        // What happened, in words for the one who asked.
        std::string message;
    };

    static Outcome Restore(ServerStore& store, std::int32_t uid, std::int64_t version,
                           const LoginSecrets& secrets, std::int64_t now);
};

}  // namespace quistel
