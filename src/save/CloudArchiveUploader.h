#pragma once

#include <functional>
#include <string>

#include "save/AccountIdentity.h"

namespace quistel {

// Where a save command hands the archive to be sent to the game server. The network code
// installs the hook; until then uploads are logged and skipped.
class CloudArchiveUploader {
public:
    // (identity, archive JSON text, version = the file's "UT")
    using Hook = std::function<void(const AccountIdentity&, const std::string&, int)>;

    static void SetHook(Hook hook);
    static bool HasHook();
    static void Upload(const AccountIdentity& identity, const std::string& archive, int version);
};

}  // namespace quistel
