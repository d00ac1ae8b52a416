#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "save/AccountIdentity.h"
#include "save/UploadResult.h"

namespace quistel {

// Sends the save file up as the player's cloud archive, one upload at a time per account: an
// upload asked for while another is on its way waits, and a newer one takes the place of the
// one waiting, so the server never gets an older save after a newer one from this game.
//
// Only a save that was compared with the cloud at this account's login in this run, or one
// made from it since, goes up: the file's sync point must be the newest cloud version this run
// knows (the one compared, then each one stored). Before the comparison (Verified), after one
// that could not see the cloud (Block), and for a save cleared or put back from elsewhere since,
// every upload is refused with a log line that says why.
class CloudArchiveUploader {
  public:
    using Done = std::function<void(UploadResult)>;
    // Sends one archive (identity, archive JSON text, version) and reports how it ended,
    // exactly once, on the main thread. The network code installs it.
    using Hook = std::function<void(const AccountIdentity&, const std::string&, std::int64_t,
                                    Done)>;

    static void SetHook(Hook hook);
    static bool HasHook();

    // The login compared this account's save with its cloud archive, whose version was
    // cloudVersion (0: none).
    static void Verified(std::int32_t uid, std::int64_t cloudVersion);
    // The login could not see or fetch the cloud archive: this account's uploads stay off
    // until a later login compares successfully.
    static void Block(const std::string& why);
    // Whether the save file on disk may go up for this account now.
    static bool MayUpload(std::int32_t uid);
    // Forgets every comparison and every waiting upload (a new run, a test).
    static void Reset();

    // Uploads the save file on disk as `version` (its "UT"). `done` runs exactly once: at
    // once when nothing is sent, else when the server has answered this upload or the newer
    // one that took its place.
    static void UploadSaveFile(const AccountIdentity& identity, std::int64_t version,
                               Done done = {});
};

}  // namespace quistel
