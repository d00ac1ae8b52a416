#pragma once

namespace quistel {

// The house is up: its visitors may start coming.
struct GameStartEvent {};

}  // namespace quistel
