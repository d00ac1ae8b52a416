#pragma once

namespace quistel {

class IPlayerBaseSystem;

// Where a level start meets an empty stamina bar: instead of starting, the watch-ad window
// offers a video for more stamina.
class StaminaGate {
  public:
    // Takes one point for a start. Without one, logs "体力不足" (when asked), opens the watch-ad
    // window and returns false.
    static bool SpendOne(bool logShortage = true);
    // Whether the player has a point for a start now; without one (or without a player),
    // opens the watch-ad window.
    static bool HasOne(const IPlayerBaseSystem* player);
    static void OfferVideo();
};

}  // namespace quistel
