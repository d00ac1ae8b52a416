#pragma once

namespace quistel {

class IPlayerBaseSystem;

// The stamina service's running count as the save reads it. The service lives above the save,
// on the engine's persistent root, and the save finds it there by this face.
class ILiveStamina {
public:
    virtual ~ILiveStamina() = default;

    // Writes the running count and its refill clock into the player's data.
    virtual void WriteInto(IPlayerBaseSystem& player) const = 0;
    // Whether the saved exit time may move to now: this run has read the previous exit, and
    // no time in the background is still to be credited.
    virtual bool ExitTimeMayMove() const = 0;

    // The service while it runs, else null.
    static ILiveStamina* Find();
};

}  // namespace quistel
