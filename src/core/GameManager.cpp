/*
 * Starts the lobby in stages: Start hides the scene nodes and loads the tables, LoadSaveData fills
 * the in-memory save and fetches the player's system and model, and OnInit applies the constants,
 * shows the nodes and starts the music. A table error stops this after the first stage, leaving
 * its text in BootError and, where the label exists, on screen.
 */
#include "core/GameManager.h"

#include <fmt/format.h>

#include "config/IReadOnlyGlobalConfigModel.h"
#include "config/LoadingGameConf.h"
#include "config/TableError.h"
#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/Node.h"
#include "engine/widgets/Label.h"
#include "house/ISmallAmphitheaterSystem.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "save/KeyValueFile.h"
#include "save/SaveDataManager.h"
#include "ui/PlayBGMusicCommand.h"
#include "ui/SoundManager.h"

namespace quistel {

namespace {
std::string& BootErrorText() {
    static std::string text;
    return text;
}
}  // namespace

const std::string& GameManager::BootError() { return BootErrorText(); }

void GameManager::Start() {
    auto& root = GetNode();
    TwoD = root.Find("TwoD");
    Amphitheater = root.Find("Amphitheater");
    MainCamera = root.Find("MainCamera");
    // Hidden until OnInit, so a table error leaves them hidden; a node that was not found is
    // skipped both here and there.
    for (Node* n : {TwoD, Amphitheater, MainCamera})
        if (n != nullptr) n->SetActive(false);

    BootErrorText().clear();
    try {
        LoadingGameConf::Instance().LoadingCsv();
        QuistelGame::Interface();
    } catch (const TableError& e) {
        BootErrorText() = e.what();
        Log::Get().error("表格有误，游戏无法启动: {}", e.what());
        SetStatusText(fmt::format("表格有误，游戏无法启动：\n{}", e.what()));
        return;
    }
    LoadSaveData([this] { AfterLogin(); });
}

void GameManager::LoadSaveData(std::function<void()> call) {
    // Once the data is registered the save is not read in again; a repeated call only runs its
    // callback.
    if (QuistelGame::DataRegistered()) {
        if (call) call();
        return;
    }
    auto& save = KeyValueFile::Default();
    save.EnsureFile();
    save.CacheFile();
    // Comes after CacheFile, since models such as GameModel take their starting values from the
    // in-memory save.
    QuistelGame::InitData();
    auto& game = QuistelGame::Interface();
    SaveDataManager::Instance().SetOnlineStatus(TheGameUtils::IS_CLOUD_ARCHIVE != 0 ? 1 : 0);
    // Set before the callback runs: the one from Start ends in ShowStatus, which shows nothing
    // while PBS is null.
    TheGameUtils::PBS = game.GetSystem<IPlayerBaseSystem>();
    TheGameUtils::PBM = game.GetModel<IPlayerBaseModel>();
    if (call) call();
}

void GameManager::AfterLogin() { OnInit(); }

void GameManager::OnInit() {
    auto& game = QuistelGame::Interface();
    TheGameUtils::mReadOnlyGlobalConfigModel = game.GetModel<IReadOnlyGlobalConfigModel>();
    if (TheGameUtils::mReadOnlyGlobalConfigModel != nullptr)
        TheGameUtils::ApplyGlobalConsts(*TheGameUtils::mReadOnlyGlobalConfigModel);
    // The global constants are applied before the nodes are switched back on.
    for (Node* n : {TwoD, MainCamera, Amphitheater})
        if (n != nullptr) n->SetActive(true);
    mSmallAmphitheaterSystem = game.GetSystem<ISmallAmphitheaterSystem>();
    GetNode().AddComponent<SoundManager>();
    game.SendCommand(PlayBGMusicCommand());
    isLogin = true;
    ShowStatus();
}

void GameManager::SetStatusText(const std::string& text) {
    if (auto* status = GetNode().FindDeep("Status"))
        if (auto* label = status->GetComponent<Label>()) label->SetText(text);
}

void GameManager::ShowStatus() {
    auto* player = TheGameUtils::PBS;
    if (player == nullptr) return;
    SetStatusText(fmt::format("金币 {}    智商 {}    情商 {}\n等级 {}    体力 {}", player->GetFormatMoney(), player->GetIq(),
                          player->GetEq(), player->GetLevel(), player->GetStrength()));
}

}  // namespace quistel
