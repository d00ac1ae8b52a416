#pragma once

namespace quistel {

// Play-script commands of the login chain.
void RegisterLoginScriptCommands();

}  // namespace quistel
