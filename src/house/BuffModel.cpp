/*
 * Keeps buff intensities in memory and saves them all after every call to CreateOrUpdateBuff.
 */
#include "house/BuffModel.h"

#include "core/IStorage.h"
#include "core/SaturatingMath.h"

namespace quistel {

void BuffModel::OnInit() {
    storage_ = GetContainer().GetUtility<IStorage>();
    buffs_ = storage_->Load(kSaveKey, buffs_);
}

// With 5 stored and an intensity of 3, isAdd gives 8 and otherwise the value becomes 3. A buff not
// yet stored starts at the intensity either way.
void BuffModel::CreateOrUpdateBuff(int buffId, int intensity, bool isAdd) {
    auto key = std::to_string(buffId);
    if (auto* value = buffs_.find(key)) {
        *value = isAdd ? SaturatingAdd(*value, intensity) : intensity;
    } else {
        buffs_.insert(key, intensity);
    }
    storage_->Save(kSaveKey, buffs_);
}

int BuffModel::GetBuffAddition(int buffId) const {
    auto* value = buffs_.find(std::to_string(buffId));
    return value == nullptr ? 0 : *value;
}

}  // namespace quistel
