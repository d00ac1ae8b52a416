#pragma once

#include <string>

#include "server/StoreSettings.h"

namespace quistel {

// The play-script command that gives the local server a redeem code, as the studio's
// "quistel-server codes add" does:
//   server-code CODE REWARDS [MAX]   adds CODE paying REWARDS (ITEM|COUNT;ITEM|COUNT), at
//                                    most MAX redemptions in all when given
// It works on the embedded server's database at dbPath, beside the serving server.
void RegisterServerCodeScriptCommand(const std::string& dbPath, const StoreSettings& settings);

}  // namespace quistel
