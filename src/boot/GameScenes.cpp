/*
 * Ties script commands, windows and scene builders to the names the game opens them by, then
 * starts it at "Loading". Register hands the scene manager two builders, and each fills the root
 * it is given with the nodes and components of its scene. It has to run before Start, which asks
 * for a scene by name.
 */
#include "boot/GameScenes.h"

#include "ads/ScreenshotSc.h"
#include "boot/GameManager.h"
#include "boot/Loading.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"
#include "house/CollectionWindows.h"
#include "house/FurnitureWindows.h"
#include "house/HouseScene.h"
#include "house/HouseScriptCommands.h"
#include "house/LobbyWindow.h"
#include "net/LoginScriptCommands.h"
#include "net/LoginUIWin.h"
#include "net/NetScriptCommands.h"
#include "net/NetworkFun.h"
#include "platform/Log.h"
#include "story/ChatWindows.h"
#include "story/OutcomeWindows.h"
#include "story/SelectWindows.h"
#include "ui/NoticeScriptCommands.h"
#include "ui/SettingWindows.h"
#include "ui/WindowScriptCommands.h"
#include "work/JobWindows.h"
#include "work/WorkRewardWindows.h"
#include "work/WorkScriptCommands.h"

namespace quistel {

namespace {

// A template's tree stretched over the scene root; an empty node when the template is
// missing (the template code has said why).
Node* AddScreen(Node& root, const char* templateName) {
    auto screen = Template::Instantiate(templateName);
    if (!screen) screen = Engine::MakeScreenNode(templateName);
    return root.AddChild(std::move(screen));
}

}  // namespace

void GameScenes::Register() {
    RegisterNoticeScriptCommands();
    WindowScriptCommands::Register();
    RegisterLoginScriptCommands();
    RegisterNetScriptCommands();
    NetworkFun::InstallSaveHooks();
    LoginUIWin::RegisterLoginWindows();
    RegisterOutcomeWindows();
    RegisterChatWindows();
    RegisterSelectWindows();
    LobbyWindow::Register();
    RegisterFurnitureWindows();
    RegisterCollectionWindows();
    RegisterWorkRewardWindows();
    RegisterSettingWindows();
    JobWindows::Register();
    RegisterHouseScriptCommands();
    RegisterWorkScriptCommands();
    auto& scenes = Engine::Get().Service<SceneManager>();
    scenes.Register("Loading", [](Node& root) { AddScreen(root, "Loading")->AddComponent<Loading>(); });
    scenes.Register("Lobby", [](Node& root) {
        root.AddChild(MakeHouseScene());
        // A name gets an empty node only if the house scene did not bring it, so neither appears
        // twice and GameManager::Start, which looks both up by name, can find them.
        for (const char* name : {"Amphitheater", "MainCamera"})
            if (root.FindDeep(name) == nullptr) root.AddChild(Engine::MakeScreenNode(name));
        ScreenshotSc::AddToScene(root);
        // Comes last, once the nodes its Start searches for and hides are under the root.
        root.AddComponent<GameManager>();
    });
}

// No target scene is named here, so Loading::Start falls back to the lobby.
void GameScenes::Start() { Engine::Get().Service<SceneManager>().LoadScene("Loading"); }

}  // namespace quistel
