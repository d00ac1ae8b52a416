#include "boot/GameManager.h"

#include <fmt/format.h>

#include "config/CsvController.h"
#include "config/IReadOnlyGlobalConfigModel.h"
#include "config/LoadingGameConf.h"
#include "config/TableError.h"
#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "house/ISmallAmphitheaterSystem.h"
#include "house/InitTwoDCommand.h"
#include "net/LoadingCloudDataCommand.h"
#include "net/LoginUIWin.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "save/CloudSaveSwitch.h"
#include "save/IGameSaveSystem.h"
#include "save/KeyValueFile.h"
#include "save/SaveDataManager.h"
#include "story/ContentChecker.h"
#include "ui/PlayBGMusicCommand.h"
#include "ui/SaveFailureNoticeSc.h"
#include "ui/SoundManager.h"
#include "ui/WindowManager.h"
#include "work/JobSgltSc.h"

namespace quistel {

namespace {
std::string& BootErrorText() {
    static std::string text;
    return text;
}
}  // namespace

const std::string& GameManager::BootError() {
    return BootErrorText();
}

void GameManager::Start() {
    auto& root = GetNode();
    TwoD = root.FindDeep("TwoD");
    Amphitheater = root.FindDeep("Amphitheater");
    MainCamera = root.FindDeep("MainCamera");
    for (Node* n : {TwoD, Amphitheater, MainCamera})
        if (n != nullptr) n->SetActive(false);

    BootErrorText().clear();
    try {
        // The game plays only on tables the content check passes, so whatever it refuses (a
        // stamina cap below 1, a table of only its header) never reaches a player.
        RequirePassingContent(ResourceLoader::Get().GroupDir(CsvController::kGroup));
        LoadingGameConf::Instance().LoadingCsv();
        QuistelGame::Interface();
    } catch (const TableError& e) {
        BootErrorText() = e.what();
        Log::Get().error("表格有误，游戏无法启动: {}", e.what());
        WindowManager::Instance().ShowTips(TheGameUtils::TIP_WIN_NAME,
                                           fmt::format("表格有误，游戏无法启动：\n{}", e.what()));
        return;
    }
    OpenLogin();
}

void GameManager::Update(double /*dt*/) {
    if (!isLogin || !QuistelGame::Exists()) return;
    // Asked for each frame: another account's login replaces the container and its systems.
    mSmallAmphitheaterSystem = QuistelGame::Interface().GetSystem<ISmallAmphitheaterSystem>();
    if (mSmallAmphitheaterSystem != nullptr) mSmallAmphitheaterSystem->Update();
}

void GameManager::OpenLogin() {
    auto& windows = WindowManager::Instance();
    // The screen learns who opened it before it opens, so its first answers can reach us.
    if (auto* login = windows.GetWindow<LoginUIWin>(WindowType::LoginUIWin)) login->gm = this;
    windows.OpenWindow(WindowType::LoginUIWin);
}

void GameManager::LoadSaveData(std::function<void()> call) {
    if (QuistelGame::DataRegistered()) {
        if (call) call();
        return;
    }
    if (loading_) {
        Log::Get().warn("存档已在读取中，不再读取第二次");
        return;
    }
    loading_ = true;
    auto& game = QuistelGame::Interface();
    game.SendCommand(
        LoadingCloudDataCommand([this, life = std::weak_ptr<int>(life_), call = std::move(call)] {
            if (life.expired()) return;
            loading_ = false;
            if (!QuistelGame::DataRegistered()) {
                KeyValueFile::Default().CacheFile();
                QuistelGame::InitData();
            }
            auto& loaded = QuistelGame::Interface();
            auto& saves = SaveDataManager::Instance();
            saves.SetOnlineStatus(CloudSaveSwitch::On() ? 1 : 0);
            // A manager that outlived an earlier account's models looks at this account's now.
            saves.mPlayerBaseSystem = loaded.GetSystem<IPlayerBaseSystem>();
            saves.mGameSaveSystem = loaded.GetSystem<IGameSaveSystem>();
            TheGameUtils::PBS = loaded.GetSystem<IPlayerBaseSystem>();
            TheGameUtils::PBM = loaded.GetModel<IPlayerBaseModel>();
            if (call) call();
        }));
}

void GameManager::AfterLogin() {
    if (lobbySetUp_) return;
    OnInit();
}

void GameManager::OnInit() {
    if (lobbySetUp_) return;
    lobbySetUp_ = true;
    Analytics::Event("OpenGame");
    auto& game = QuistelGame::Interface();
    TheGameUtils::mReadOnlyGlobalConfigModel = game.GetModel<IReadOnlyGlobalConfigModel>();
    // The job service is the first of the lobby's services; its set-up runs on the next
    // frame, once the lobby window below is open and can lend it the book panel.
    TheGameUtils::SetLobbySingletonMaker(TheGameUtils::LobbySingleton::Job, [] { JobSgltSc::Instance(); });
    TheGameUtils::init();
    WindowManager::Instance().OpenWindow(WindowType::LobbyWindow);
    if (TwoD != nullptr) TwoD->SetActive(true);
    game.SendCommand(InitTwoDCommand());
    for (Node* n : {MainCamera, Amphitheater})
        if (n != nullptr) n->SetActive(true);
    mSmallAmphitheaterSystem = game.GetSystem<ISmallAmphitheaterSystem>();
    GetNode().AddComponent<SoundManager>();
    GetNode().AddComponent<SaveFailureNoticeSc>();
    game.SendCommand(PlayBGMusicCommand());
    isLogin = true;
}

}  // namespace quistel
