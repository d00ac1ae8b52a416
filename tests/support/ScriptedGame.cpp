#include "support/ScriptedGame.h"

#include <cstdlib>
#include <sstream>

#include "boot/GameScenes.h"
#include "engine/Engine.h"
#include "engine/EngineClock.h"
#include "engine/TextMeasurer.h"
#include "engine/sdl/SdlHeadless.h"
#include "net/HTTPController.h"
#include "net/LoginScriptCommands.h"
#include "net/LoginSecrets.h"
#include "net/ServerEndpoint.h"
#include "platform/AppEnvironment.h"
#include "server/GameServer.h"
#include "server/ServerFaultSwitch.h"
#include "support/GameSingletons.h"
#include "support/TestEnvironment.h"
#include "ui/PlayScript.h"

namespace quistel::test {

namespace {

// Wednesday 2025-06-18 10:00 in the game's time zone (UTC+8): a plain working morning.
constexpr std::int64_t kStartUnixSeconds = 1750212000;
constexpr double kFrame = 1.0 / 60;
// Long enough for the requests under way to end when the game stops.
constexpr double kRequestLimit = 10;

constexpr const char* kSessionBus = "DBUS_SESSION_BUS_ADDRESS";

}  // namespace

ScriptedGame::ScriptedGame() {
    // Account secrets go to the data folder, never to the desktop's keyring.
    if (const char* bus = std::getenv(kSessionBus)) sessionBus_ = bus;
    ::unsetenv(kSessionBus);
    GameSingletons::Forget();
    env_ = std::make_unique<TestEnvironment>();
    AppEnvironment::Get().clock = std::make_shared<EngineClock>(kStartUnixSeconds);
    AppEnvironment::Get().settings.Set("/server/connectTimeoutSeconds", 2);
    AppEnvironment::Get().settings.Set("/server/readTimeoutSeconds", 2);

    ServerOptions options;
    options.dbPath = (env_->DataDir() / "local-server.db").string();
    options.secrets = LoginSecrets::Current();
    server_ = std::make_unique<GameServer>(options);
    std::string error;
    if (!server_->Start(&error) || !ServerEndpoint::SetBaseUrl(server_->BaseUrl())) {
        failure_ = "the game server did not start: " + error;
        return;
    }
    SetServerFaultHook(
        [server = server_.get()](const std::string& path, ServerFault fault, int value) {
            ServerFaultSwitch::Apply(server->Faults(), path, fault, value);
            return std::optional<std::string>();
        });
    screen_ = std::make_unique<SdlHeadless>();
    if (!screen_->Ok()) {
        failure_ = "the headless screen could not be made";
        return;
    }
    GameScenes::Register();
    GameScenes::Start();
}

ScriptedGame::~ScriptedGame() {
    if (!Engine::Get().QuitRequested()) Engine::Get().NotifyQuit();
    HTTPController::Get().WaitIdle(kRequestLimit);
    HTTPController::Reset();
    SetServerFaultHook({});
    if (server_) server_->Stop();
    GameSingletons::Forget();
    screen_.reset();
    // The screen made the real font's measure the engine's; the tests after it lay out with
    // the fixed one.
    TextMeasurer::Install(nullptr);
    env_.reset();
    if (sessionBus_) ::setenv(kSessionBus, sessionBus_->c_str(), 1);
}

std::string ScriptedGame::Play(const std::string& script, const std::string& name) {
    if (!Ok()) return failure_;
    PlayScript::Options options;
    options.frameSeconds = kFrame;
    PlayScript player(options);
    std::ostringstream out, err;
    return player.RunText(script, name, out, err) == 0 ? std::string() : err.str();
}

}  // namespace quistel::test
