#pragma once

namespace quistel {

// What a banner tells the player, which decides its look: news and hints, or something that
// failed or was refused.
enum class BannerKind { Notice, Error };

}  // namespace quistel
