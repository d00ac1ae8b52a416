#pragma once

namespace quistel {

// Play-script commands for the house's view, in canvas units of the 720 x 1280 screen
// (x right, y up from the bottom):
//   drag X1 Y1 X2 Y2            a finger pressed at the first point, moved over a few frames
//                               to the second and lifted there
//   expect-house-view X         the house camera looks at house x X (to within one unit)
//   expect-house-piece SLOT ID  the slot's group shows exactly the record ID
//   force-visitor ID            every visitor the amphitheater draws from now on is ID
//   tap-visitor ID              the view turns to visitor ID on stage and a finger taps it
//   expect-visitor ID present|absent
//                               the visitor stands on stage / is neither on stage nor on
//                               its way in or out
void RegisterHouseViewScriptCommands();

}  // namespace quistel
