#pragma once

namespace quistel {

// Registers the special furniture's collection, detail and unlock windows with the window
// factory, and the play-script commands of the house (HouseScriptCommands.h).
void RegisterFurnitureWindows();

}  // namespace quistel
