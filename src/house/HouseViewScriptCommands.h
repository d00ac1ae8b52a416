#pragma once

namespace quistel {

// Play-script commands for the house's view, in canvas units of the 720 x 1280 screen
// (x right, y up from the bottom):
//   drag X1 Y1 X2 Y2            a finger pressed at the first point, moved over a few frames
//                               to the second and lifted there
//   expect-house-view X         the house camera looks at house x X (to within one unit)
//   expect-house-piece SLOT ID  the slot's group shows exactly the record ID
void RegisterHouseViewScriptCommands();

}  // namespace quistel
