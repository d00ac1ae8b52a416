/*
 * Keeps the ids of owned decorations in memory and writes the list to storage on additions.
 */
#include "house/SmallFurnitureModel.h"

#include <algorithm>

#include "core/IStorage.h"

namespace quistel {

void SmallFurnitureModel::OnInit() {
    storage_ = GetContainer().GetUtility<IStorage>();
    list_ = storage_->Load(kSaveKey, list_);
}

void SmallFurnitureModel::AddSmallFurniture(int smallId) {
    // An id already held is not added twice, so the order of first arrival stays.
    if (std::find(list_.begin(), list_.end(), smallId) == list_.end()) list_.push_back(smallId);
    storage_->Save(kSaveKey, list_);
}

}  // namespace quistel
