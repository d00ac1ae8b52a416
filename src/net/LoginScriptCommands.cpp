#include "net/LoginScriptCommands.h"

#include <optional>
#include <string>

#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "ui/PlayScript.h"

namespace quistel {

namespace {

bool Entered() {
    auto* manager = Engine::Get().SceneRoot().GetComponent<GameManager>();
    return manager != nullptr && manager->isLogin;
}

}  // namespace

void RegisterLoginScriptCommands() {
    // Plays on until the player is in the lobby, at most 30 seconds of game time.
    PlayScript::RegisterCommand("enter-game", [](const std::string&) -> std::optional<std::string> {
        constexpr double kFrame = 1.0 / 60;
        for (int frame = 0; frame < 30 * 60 && !Entered(); ++frame) Engine::Get().Step(kFrame);
        if (!Entered()) return std::string("the game did not reach the lobby within 30 seconds");
        return std::nullopt;
    });
}

}  // namespace quistel
