#pragma once

#include "house/INpcModel.h"

namespace quistel {

class IStorage;

// Which characters are unlocked, by character id in decimal text.
class NpcModel : public INpcModel {
public:
    static constexpr const char* kSaveKey = "NpcDict";

    NpcDictType& NpcDict() override { return npcDict_; }
    ObservableValue<int>& UnlockNpcCount() override { return unlockCount_; }
    void UnlockNpc(int id, int count) override;
    int GetNpcStatus(int id) const override;

protected:
    void OnInit() override;

private:
    IStorage* storage_ = nullptr;
    NpcDictType npcDict_;
    ObservableValue<int> unlockCount_{0};
};

}  // namespace quistel
