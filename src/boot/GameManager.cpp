#include "boot/GameManager.h"

#include <fmt/format.h>

#include "config/ContentChecker.h"
#include "config/CsvController.h"
#include "config/IReadOnlyGlobalConfigModel.h"
#include "config/LoadingGameConf.h"
#include "config/TableError.h"
#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Label.h"
#include "house/ISmallAmphitheaterSystem.h"
#include "net/LoginUIWin.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "save/CloudSaveSwitch.h"
#include "save/IGameSaveSystem.h"
#include "save/KeyValueFile.h"
#include "save/LoadingCloudDataCommand.h"
#include "save/SaveDataManager.h"
#include "story/ChooseLvlBtnSc.h"
#include "story/QuickGameCommand.h"
#include "ui/PlayBGMusicCommand.h"
#include "ui/SaveFailureNoticeSc.h"
#include "ui/SoundManager.h"
#include "ui/WindowManager.h"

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
    TwoD = root.Find("TwoD");
    Amphitheater = root.Find("Amphitheater");
    MainCamera = root.Find("MainCamera");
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
        SetStatusText(fmt::format("表格有误，游戏无法启动：\n{}", e.what()));
        return;
    }
    OpenLogin();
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
    TheGameUtils::init();
    WindowManager::Instance().OpenWindow(WindowType::LobbyWindow);
    if (TwoD != nullptr) TwoD->SetActive(true);
    for (Node* n : {MainCamera, Amphitheater})
        if (n != nullptr) n->SetActive(true);
    mSmallAmphitheaterSystem = game.GetSystem<ISmallAmphitheaterSystem>();
    GetNode().AddComponent<SoundManager>();
    GetNode().AddComponent<SaveFailureNoticeSc>();
    game.SendCommand(PlayBGMusicCommand());
    isLogin = true;
    ShowStatus();
    OpenStoryDoors();
}

void GameManager::OpenStoryDoors() {
    if (Node* chapters = GetNode().FindDeep("ChooseLvlBtn")) {
        chapters->SetActive(true);
        if (chapters->GetComponent<ChooseLvlBtnSc>() == nullptr) chapters->AddComponent<ChooseLvlBtnSc>();
        if (auto* button = chapters->GetComponent<Button>())
            button->AddListener([] { WindowManager::Instance().OpenWindow(WindowType::ChapterWindow); });
    }
    if (Node* quick = GetNode().FindDeep("QuickBtn")) {
        quick->SetActive(true);
        if (auto* button = quick->GetComponent<Button>())
            button->AddListener([] { QuistelGame::Interface().SendCommand(QuickGameCommand{}); });
    }
    // The card follows the player's gold, IQ, EQ and stamina while the story is played.
    Engine::Get().GetScheduler().Every(1, [this] { ShowStatus(); }, &GetNode());
}

void GameManager::SetStatusText(const std::string& text) {
    if (auto* status = GetNode().FindDeep("Status"))
        if (auto* label = status->GetComponent<Label>()) label->SetText(text);
}

void GameManager::ShowStatus() {
    auto* player = TheGameUtils::PBS;
    if (player == nullptr) return;
    SetStatusText(fmt::format("金币 {}    智商 {}    情商 {}\n等级 {}    体力 {}",
                              player->GetFormatMoney(), player->GetIq(), player->GetEq(),
                              player->GetLevel(), player->GetStrength()));
}

}  // namespace quistel
