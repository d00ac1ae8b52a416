#include "save/SaveDataManager.h"

#include <cerrno>

#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "save/IGameSaveSystem.h"
#include "save/ILiveStamina.h"
#include "save/KeyValueFile.h"
#include "save/SaveDataCommand.h"

namespace quistel {

void SaveDataManager::Start() {
    auto& game = QuistelGame::Interface();
    mGameSaveSystem = game.GetSystem<IGameSaveSystem>();
    mPlayerBaseSystem = game.GetSystem<IPlayerBaseSystem>();
    auto& scheduler = Engine::Get().GetScheduler();
    scheduler.Every(kSavePeriod, [this] { SaveAllData(static_cast<int>(NetStatus::Offline)); }, &GetNode());
    scheduler.Every(kUploadPeriod, [this] { SaveAllData(static_cast<int>(onlineState)); }, &GetNode());
}

void SaveDataManager::SaveAllData(int state) {
    if (!QuistelGame::DataRegistered()) return;
    QuistelGame::Interface().SendCommand(SaveDataCommand(static_cast<NetStatus>(state)));
    NoteStoreResult();
}

namespace {

// The failure in the player's words.
std::string FailureWords(const KeyValueFile::WriteFailure& failure) {
    switch (failure.cause) {
        case ENOSPC:
        case EDQUOT: return "磁盘空间不足";
        case EFBIG: return "存档文件超出了系统允许的文件大小";
        case EROFS: return "存档所在的磁盘只能读不能写";
        case EACCES:
        case EPERM: return "没有写入存档文件夹的权限";
        // The system's own words are English and name files; they go to the log instead.
        default:
            return "写入时出错（错误 " + std::to_string(failure.cause) +
                   "，详情见数据文件夹中的 quistel.log）";
    }
}

}  // namespace

void SaveDataManager::NoteStoreResult() {
    const auto& failure = KeyValueFile::Default().LastStoreFailure();
    if (!failure) {
        saveFailureNotice_.SetValue("");
        return;
    }
    if (!saveFailureNotice_.Value().empty()) return;
    saveFailureNotice_.SetValue("游戏进度没能保存：" + FailureWords(*failure) +
                                "。上次保存的进度仍然完好，游戏每分钟会再试一次。");
}

std::string SaveDataManager::GetOfflineTimeToString() {
    return std::to_string(AppEnvironment::Get().clock->UnixSeconds());
}

namespace {

// The stamina service holds the live count; it goes into the save with the exit time.
void WriteStamina(IPlayerBaseSystem& player) {
    if (const ILiveStamina* stamina = ILiveStamina::Find()) stamina->WriteInto(player);
}

}  // namespace

void SaveDataManager::OnApplicationPause(bool paused) {
    Log::Get().info("OnApplicationPause: {}", paused);
    if (mPlayerBaseSystem != nullptr) {
        if (paused) {
            mPlayerBaseSystem->SetLastTime(GetOfflineTimeToString());
            WriteStamina(*mPlayerBaseSystem);
        } else {
            Log::Get().info("离线时间：{}", mPlayerBaseSystem->GetLastTime());
        }
    }
    SaveAllData(static_cast<int>(NetStatus::Offline));
}

void SaveDataManager::OnApplicationQuit() {
    // A window close and the end of the program both say quit; the save is written once.
    if (quitSaved_) return;
    quitSaved_ = true;
    if (mPlayerBaseSystem != nullptr) {
        mPlayerBaseSystem->SetLastTime(GetOfflineTimeToString());
        WriteStamina(*mPlayerBaseSystem);
    }
    SaveAllData(static_cast<int>(onlineState));
}

}  // namespace quistel
