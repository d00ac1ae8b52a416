#include "support/ScriptedGame.h"

#include <cstdlib>
#include <sstream>

#include "config/LoadingChapterConf.h"
#include "config/LoadingGameConf.h"
#include "core/GameScenes.h"
#include "core/OtherDataManager.h"
#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "engine/EngineClock.h"
#include "engine/sdl/SdlHeadless.h"
#include "net/EnterGameWin.h"
#include "net/HTTPController.h"
#include "net/LoginScriptCommands.h"
#include "net/LoginSecrets.h"
#include "net/NetUtils.h"
#include "net/NetworkFun.h"
#include "net/NetworkSglt.h"
#include "net/ServerEndpoint.h"
#include "net/WeChatController.h"
#include "platform/AdNetwork.h"
#include "platform/AppEnvironment.h"
#include "platform/CredentialStore.h"
#include "platform/Preferences.h"
#include "progress/TheGameUtils.h"
#include "save/AccountIdentity.h"
#include "save/CloudArchiveUploader.h"
#include "save/KeyValueFile.h"
#include "server/GameServer.h"
#include "support/TestEnvironment.h"
#include "ui/PlayScript.h"

namespace quistel::test {

namespace {

// Wednesday 2025-06-18 10:00 in the game's time zone (UTC+8): a plain working morning.
constexpr std::int64_t kStartUnixSeconds = 1750212000;
constexpr double kFrame = 1.0 / 60;
// Long enough for the requests under way to end when the game stops.
constexpr double kRequestLimit = 10;

std::optional<std::string> ApplyFault(GameServer& server, const std::string& path,
                                      ServerFault fault, int value) {
    auto& faults = server.Faults();
    switch (fault) {
        case ServerFault::Delay:
            faults.SetDelay(path, value);
            break;
        case ServerFault::Status:
            faults.SetStatus(path, value);
            break;
        case ServerFault::Drop:
            faults.SetDrop(path);
            break;
        case ServerFault::Garbage:
            faults.SetGarbage(path);
            break;
        case ServerFault::Code:
            faults.SetCode(path, value);
            break;
        case ServerFault::Clear:
            faults.Clear();
            break;
    }
    return std::nullopt;
}

}  // namespace

ScriptedGame::ScriptedGame() {
    // Account secrets go to the data folder, never to the desktop's keyring.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    Forget();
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
            return ApplyFault(*server, path, fault, value);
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
    Forget();
    screen_.reset();
    env_.reset();
}

std::string ScriptedGame::Play(const std::string& script, const std::string& name) {
    if (!Ok()) return failure_;
    PlayScript::Options options;
    options.frameSeconds = kFrame;
    PlayScript player(options);
    std::ostringstream out, err;
    return player.RunText(script, name, out, err) == 0 ? std::string() : err.str();
}

void ScriptedGame::Forget() {
    HTTPController::Reset();
    Engine::Reset();
    QuistelGame::Reset();
    TheGameUtils::ResetToDefaults();
    NetworkFun::Reset();
    NetworkSglt::Reset();
    ServerEndpoint::ClearBaseUrl();
    NetUtils::CurWxInfo.reset();
    EnterGameWin::CurLoginAcType = LoginAcType::NoType;
    OtherDataManager::Instance().HotSwitch = true;
    WeChatController::Instance().APP_ID.clear();
    AccountIdentitySource::SetProvider({});
    CloudArchiveUploader::SetHook({});
    CloudArchiveUploader::Reset();
    KeyValueFile::ResetDefault();
    CredentialStore::ResetDefault();
    Preferences::ResetDefault();
    AdNetwork::Reset();
    LoadingChapterConf::Reset();
    LoadingGameConf::Reset();
}

}  // namespace quistel::test
