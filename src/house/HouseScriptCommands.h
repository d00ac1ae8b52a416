#pragma once

namespace quistel {

// The play-script commands of the house:
//   give ITEM COUNT     puts COUNT of ITEM into the bag; item 10000 is gold
void RegisterHouseScriptCommands();

}  // namespace quistel
