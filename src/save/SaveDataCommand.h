#pragma once

#include <functional>

#include "arch/GameContainer.h"
#include "save/NetStatus.h"
#include "save/UploadResult.h"

namespace quistel {

class IGameSaveSystem;

// Writes the in-memory save to disk with a fresh "UT" and "LastTime" and, when online, uploads
// it as the player's cloud archive. onUploaded, when given, learns how the upload ended
// (NotSent at once when nothing went up).
class SaveDataCommand : public ICommand {
public:
    explicit SaveDataCommand(NetStatus state, std::function<void(UploadResult)> uploaded = {})
        : onlineState(state), onUploaded(std::move(uploaded)) {}

    NetStatus onlineState;
    IGameSaveSystem* mGameSaveSystem = nullptr;
    std::function<void(UploadResult)> onUploaded;

protected:
    void OnExecute() override;

private:
    void RecordLastTime();
    void UploadData();
    void Uploaded(UploadResult result);
};

}  // namespace quistel
