/*
 * Holds the unlock table in memory, saves it at each unlock and publishes its size as the unlock
 * count.
 */
#include "house/NpcModel.h"

#include "core/IStorage.h"

namespace quistel {

void NpcModel::OnInit() {
    storage_ = GetContainer().GetUtility<IStorage>();
    npcDict_ = storage_->Load(kSaveKey, npcDict_);
}

void NpcModel::UnlockNpc(int id, int count) {
    npcDict_.insert(std::to_string(id), count);
    unlockCount_.SetValue(static_cast<int>(npcDict_.size()));
    storage_->Save(kSaveKey, npcDict_);
}

int NpcModel::GetNpcStatus(int id) const {
    auto* status = npcDict_.find(std::to_string(id));
    // An id without an entry reads as 0, which NpcProgress treats as locked.
    return status == nullptr ? 0 : *status;
}

}  // namespace quistel
