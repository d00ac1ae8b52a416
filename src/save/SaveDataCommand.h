#pragma once

#include "arch/GameContainer.h"
#include "save/NetStatus.h"

namespace quistel {

class IGameSaveSystem;

// Writes the in-memory save to disk with a fresh "UT" and "LastTime" and, when online, uploads
// it as the player's cloud archive.
class SaveDataCommand : public ICommand {
public:
    explicit SaveDataCommand(NetStatus state) : onlineState(state) {}

    NetStatus onlineState;
    IGameSaveSystem* mGameSaveSystem = nullptr;

protected:
    void OnExecute() override;

private:
    void RecordLastTime();
    void UploadData();
};

}  // namespace quistel
