#pragma once

namespace quistel {

// Tells the lobby to play its gold-collect effect.
struct CurrencyCollectEvent {};

}  // namespace quistel
