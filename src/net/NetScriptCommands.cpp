/*
 * Adds the play-script command that waits for HTTPController to finish its requests and turns a
 * timeout into an error text with the number still under way.
 */
#include "net/NetScriptCommands.h"

#include <optional>
#include <string>

#include "net/HTTPController.h"
#include "ui/PlayScript.h"

namespace quistel {

void RegisterNetScriptCommands() {
    PlayScript::RegisterCommand("wait-net", [](const std::string&) -> std::optional<std::string> {
        constexpr double kMaxSeconds = 20;
        auto& http = HTTPController::Get();
        if (http.WaitIdle(kMaxSeconds)) return std::nullopt;
        return std::to_string(http.InFlight()) + " server request(s) still busy after 20 seconds";
    });
}

}  // namespace quistel
