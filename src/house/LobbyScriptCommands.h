#pragma once

namespace quistel {

// Adds the play-script commands of the lobby:
//   reward ITEM COUNT   pays COUNT of ITEM as a passed level does: a decoration joins the house
//                       and lowers its furniture's price, pieces come with their red dot
//   add-exp N           N experience towards the flat's next level
void RegisterLobbyScriptCommands();

}  // namespace quistel
