#pragma once

namespace quistel {

// The play-script commands of the house:
//   give ITEM COUNT     puts COUNT of ITEM into the bag; item 10000 is gold
//   reward ITEM COUNT   pays COUNT of ITEM as a passed level does: a decoration joins the house
//                       and lowers its furniture's price, pieces come with their red dot
//   add-exp N           N experience towards the flat's next level
void RegisterHouseScriptCommands();

}  // namespace quistel
