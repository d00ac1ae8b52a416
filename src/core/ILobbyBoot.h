#pragma once

#include <functional>

namespace quistel {

// The lobby scene's start as the login screens see it: they have it bring the player's save
// in, hand it the admitted player, and ask whether the lobby is already set up. The login
// screens sit below the program's wiring, so they find it on the scene root by this face.
class ILobbyBoot {
public:
    virtual ~ILobbyBoot() = default;

    // Brings the save in and makes the player's models, then runs `call`.
    virtual void LoadSaveData(std::function<void()> call) = 0;
    // Sets up the lobby for the admitted player.
    virtual void AfterLogin() = 0;
    // Whether the lobby has been set up for a player.
    virtual bool LoggedIn() const = 0;
};

}  // namespace quistel
