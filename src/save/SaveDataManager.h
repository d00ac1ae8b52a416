#pragma once

#include <string>

#include "arch/ObservableValue.h"
#include "engine/MonoSingleton.h"
#include "save/NetStatus.h"

namespace quistel {

class IGameSaveSystem;
class IPlayerBaseSystem;

// Writes the save every 60 seconds, uploads it every 900 seconds when online, and saves on
// pause and quit. Made when the save data is in; lives for the whole run.
class SaveDataManager : public MonoSingleton<SaveDataManager> {
public:
    static constexpr double kSavePeriod = 60;
    static constexpr double kUploadPeriod = 900;

    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void SetOnlineStatus(int value) { onlineState = static_cast<NetStatus>(value); }
    void SaveAllData(int state);
    static std::string GetOfflineTimeToString();

    // What the player is to be told while the saves fail: empty while they work, why once one
    // fails. It changes when saving starts to fail and again when a save works, so a run of
    // failed saves is told once, and a failure after a good save is told again.
    ObservableValue<std::string>& SaveFailureNotice() { return saveFailureNotice_; }

    NetStatus onlineState = NetStatus::Offline;
    IGameSaveSystem* mGameSaveSystem = nullptr;
    IPlayerBaseSystem* mPlayerBaseSystem = nullptr;

private:
    void NoteStoreResult();

    bool quitSaved_ = false;
    ObservableValue<std::string> saveFailureNotice_;
};

}  // namespace quistel
