#pragma once

#include <string>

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

    NetStatus onlineState = NetStatus::Offline;
    IGameSaveSystem* mGameSaveSystem = nullptr;
    IPlayerBaseSystem* mPlayerBaseSystem = nullptr;

private:
    bool quitSaved_ = false;
};

}  // namespace quistel
