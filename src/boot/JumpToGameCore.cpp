/*
 * Wires a button, the assigned one or else one found below the node, to the scene switch.
 */
#include "boot/JumpToGameCore.h"

#include "core/RunTimeData.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/widgets/Button.h"

namespace quistel {

void JumpToGameCore::Start() {
    if (GoToBlindDate == nullptr) GoToBlindDate = GetNode().GetComponentInChildren<Button>();
    if (GoToBlindDate == nullptr) return;
    GoToBlindDate->AddListener([] {
        // Set before the switch, because Loading::Start takes an empty name for the lobby.
        RunTimeData::Instance().SceneData.NextScenes = "Story";
        Engine::Get().Service<SceneManager>().LoadScene("Loading");
    });
}

}  // namespace quistel
