#include "app/EmbeddedServer.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/ServerCodeScriptCommand.h"
#include "net/HTTPController.h"
#include "net/LoginScriptCommands.h"
#include "net/LoginSecrets.h"
#include "net/ServerEndpoint.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "server/GameServer.h"
#include "server/ServerFaultSwitch.h"
#include "server/ServerLimits.h"
#include "server/StoreSettings.h"

namespace quistel {

namespace {

std::unique_ptr<GameServer>& Slot() {
    static std::unique_ptr<GameServer> server;
    return server;
}

std::optional<std::string> ApplyFault(const std::string& path, ServerFault fault, int value) {
    auto* server = EmbeddedServer::Current();
    if (server == nullptr) return std::string("the local server is not running");
    ServerFaultSwitch::Apply(server->Faults(), path, fault, value);
    return std::nullopt;
}

}  // namespace

bool EmbeddedServer::StartIfNoHost() {
    const auto& env = AppEnvironment::Get();
    if (!env.settings.GetString("/server/host").empty() || Slot()) return true;

    ServerOptions options;
    options.dbPath = (env.dataDir / "local-server.db").string();
    options.bindAddress = "127.0.0.1";
    options.port = 0;
    options.secrets = LoginSecrets::Current();
    options.reviewVersion = env.settings.GetString("/server/reviewVersion");
    options.limits = ServerLimits::FromSettings(env.settings);
    // The game's requests carry the game's own time, which a play script moves at will
    // (virtual waits, a set calendar) while this server reads the computer's clock; nothing
    // but this game reaches it on loopback to send a request again.
    options.limits.requestAge = std::chrono::seconds(0);
    options.limits.requestLead = std::chrono::seconds(0);
    options.store = StoreSettings::FromSettings(env.settings);
    RegisterServerCodeScriptCommand(options.dbPath, options.store);
    options.accessLog = env.settings.GetString("/server/accessLog");
    // The server's own threads read the time, so it keeps to the computer's clock rather
    // than the engine's virtual one.
    auto server = std::make_unique<GameServer>(std::move(options));
    std::string error;
    if (!server->Start(&error)) {
        Log::Get().error("本地游戏服务器未能启动: {}", error);
        return false;
    }
    if (!ServerEndpoint::SetBaseUrl(server->BaseUrl())) {
        server->Stop();
        return false;
    }
    Log::Get().info("本地游戏服务器已启动: {}", server->BaseUrl());
    Slot() = std::move(server);
    SetServerFaultHook(ApplyFault);
    return true;
}

void EmbeddedServer::Stop() {
    // The upload of the quit save is usually still under way: let it reach the server.
    const auto& settings = AppEnvironment::Get().settings;
    const double limit = static_cast<double>(settings.GetInt("/server/connectTimeoutSeconds", 5) +
                                             settings.GetInt("/server/readTimeoutSeconds", 10));
    if (!HTTPController::Get().WaitIdle(limit))
        Log::Get().warn("退出时仍有 {} 个服务器请求未完成，已中止",
                        HTTPController::Get().InFlight());
    HTTPController::Reset();
    auto& slot = Slot();
    if (!slot) return;
    SetServerFaultHook({});
    ServerEndpoint::ClearBaseUrl();
    slot->Stop();
    slot.reset();
}

GameServer* EmbeddedServer::Current() {
    return Slot().get();
}

}  // namespace quistel
