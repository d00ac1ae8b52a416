/*
 * Runs the whole game, from starting the scenes to the exit code, either in a window or without
 * one. Both ways start the local server, install the contents, and register and start the scenes
 * in that order. RunHeadless then plays a script or steps frames by itself until the lobby is up,
 * while RunWindowed leaves the loop to SdlApp and falls back to RunHeadless when no window can be
 * had. Broken tables show up only as GameManager::BootError during the run, so it is checked
 * afterwards and decides the exit code.
 */
#include "app/GameRun.h"

#include <cstdlib>

#include <fmt/format.h>

#include "app/EmbeddedServer.h"
#include "app/ExitCodes.h"
#include "app/OpenAtStart.h"
#include "boot/GameContents.h"
#include "boot/GameManager.h"
#include "boot/GameScenes.h"
#include "core/IPlayerBaseSystem.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/Audio.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlEnvironment.h"
#include "engine/sdl/SdlHeadless.h"
#include "net/LoginScriptCommands.h"
#include "progress/TheGameUtils.h"
#include "save/KeyValueFile.h"
#include "ui/PlayScript.h"

namespace quistel {

namespace {

constexpr double kFrame = 1.0 / 60;
// The loading bar needs a hundred frames; give the start ample room before calling it stuck.
constexpr int kMaxBootFrames = 2000;

bool InLobbyScene() { return Engine::Get().Service<SceneManager>().CurrentSceneName() == "Lobby"; }

// The scene's name alone is not enough: PrintStatus reads the player through PBS, which must be
// set first.
bool LobbyReady() { return InLobbyScene() && TheGameUtils::PBS != nullptr; }

void PrintStatus(std::ostream& out) {
    auto* player = TheGameUtils::PBS;
    out << fmt::format("金币: {}  智商: {}  情商: {}  等级: {}  体力: {}\n", player->GetFormatMoney(), player->GetIq(),
                       player->GetEq(), player->GetLevel(), player->GetStrength());
    out << "存档: " << KeyValueFile::Default().Path().string() << "\n";
}

int BootFailure(std::ostream& err) {
    err << "表格有误，游戏无法启动: " << GameManager::BootError() << "\n";
    return kExitNotStarted;
}

}  // namespace

int RunHeadless(const GameRunOptions& options, std::ostream& out, std::ostream& err) {
    // Declared first so that it is destroyed last, whichever return is taken: its Stop waits for
    // requests still under way, such as the upload of the save at quitting.
    const EmbeddedServer::Scope server;
    SdlEnvironment::PrepareHeadless();
    SdlHeadless screen;
    InstallGameContents();
    GameScenes::Register();
    GameScenes::Start();
    auto& engine = Engine::Get();
    // A script decides for itself which windows it opens.
    if (options.openWindow && options.script.empty()) OpenWindowOnceInLobby(*options.openWindow);

    if (!options.script.empty()) {
        PlayScript::Options scriptOptions;
        scriptOptions.screenshotDir = options.screenshots.empty() ? "." : options.screenshots;
        scriptOptions.frameSeconds = kFrame;
        // If the headless screen did not come up the hook stays unset, and the script is played
        // all the same.
        if (screen.Ok()) {
            scriptOptions.screenshot = [&screen](const std::filesystem::path& file) {
                DrawList list;
                Engine::Get().Render(list);
                return screen.SaveScreenshot(list, file);
            };
        }
        PlayScript script(scriptOptions);
        int code = script.RunFile(options.script, out, err);
        // A script may have quit the game itself, and the quit must not be announced a second
        // time.
        if (!engine.QuitRequested()) engine.NotifyQuit();
        // A boot error outranks the script's own result: even if the script returned 1, broken
        // tables end the run with 2.
        if (!GameManager::BootError().empty()) return BootFailure(err);
        return code;
    }

    // Stops at the lobby, at a boot error or at the frame limit, whichever comes first. At 1/60
    // second a frame, 2000 frames are about 33 seconds of game time.
    for (int i = 0; i < kMaxBootFrames && !InLobbyScene() && GameManager::BootError().empty(); ++i) engine.Step(kFrame);
    // The lobby's boot runs on the frame after the switch.
    engine.Step(kFrame);
    if (!GameManager::BootError().empty()) return BootFailure(err);
    // The login screen waits for a player; without a script the game plays the login itself.
    auto why = InLobbyScene() ? PlayIntoLobby() : std::optional<std::string>("the lobby scene did not load");
    if (why || !LobbyReady()) {
        err << "quistel: the lobby did not come up" << (why ? ": " + *why : std::string()) << "\n";
        return EXIT_FAILURE;
    }
    PrintStatus(out);
    engine.NotifyQuit();
    return EXIT_SUCCESS;
}

int RunWindowed(const GameRunOptions& options, std::ostream& out, std::ostream& err) {
    if (!SdlEnvironment::HasDisplay()) {
        out << "没有可用的显示器，改为无窗口运行。\n";
        // No server has been started at this point, so RunHeadless can set up its own. The same
        // holds for the second fallback below.
        return RunHeadless(options, out, err);
    }
    SdlApp::Options appOptions;
    appOptions.screenshotDir = options.dataDir;
    SdlApp app(appOptions);
    if (!app.Ok()) {
        out << "无法打开游戏窗口，改为无窗口运行。\n";
        return RunHeadless(options, out, err);
    }
    // Created only once the window is open. It is destroyed before app, so the last requests
    // finish while the SDL side still exists.
    const EmbeddedServer::Scope server;
    Audio::Install(std::make_unique<SdlAudio>());
    InstallGameContents();
    GameScenes::Register();
    GameScenes::Start();
    if (options.openWindow) OpenWindowOnceInLobby(*options.openWindow);
    app.Run();
    // Covers a loop that ended without a quit request, so the game still gets its quit notice
    // before the server stops.
    if (!Engine::Get().QuitRequested()) Engine::Get().NotifyQuit();
    if (!GameManager::BootError().empty()) return BootFailure(err);
    return EXIT_SUCCESS;
}

}  // namespace quistel
