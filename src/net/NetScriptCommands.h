#pragma once

namespace quistel {

// Play-script commands of the server requests:
//   wait-net    runs the answers of the requests under way until none is left; fails when
//               some are still busy after 20 seconds of real time
void RegisterNetScriptCommands();

}  // namespace quistel
