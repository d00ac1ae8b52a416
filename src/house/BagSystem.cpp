/*
 * Changes the counts in the bag model's dictionary and writes the whole dictionary to storage
 * after each successful change. Ids become decimal text, since that is how the dictionary is
 * keyed.
 */
#include "house/BagSystem.h"

#include <string>

#include "core/IStorage.h"
#include "core/SaturatingMath.h"
#include "house/BagModel.h"

namespace quistel {

void BagSystem::OnInit() {
    storage_ = GetContainer().GetUtility<IStorage>();
    bag_ = GetContainer().GetModel<IBagModel>();
}

void BagSystem::AddGoods(int id, int count) {
    auto& dict = bag_->BagDict();
    auto key = std::to_string(id);
    if (auto* goods = dict.find(key)) {
        goods->Count = SaturatingAdd(goods->Count, count);
    } else {
        dict.insert(key, BagGoodsInfo{count});
    }
    Save();
}

bool BagSystem::ReduceGoods(int id, int count) {
    auto* goods = bag_->BagDict().find(std::to_string(id));
    // Goods never held and goods held in too small a number are refused alike, with nothing
    // changed or saved: 3 held and 5 asked leaves 3.
    if (goods == nullptr || goods->Count < count) return false;
    goods->Count -= count;
    Save();
    return true;
}

int BagSystem::GetGoodsCount(int id) const {
    auto* goods = bag_->BagDict().find(std::to_string(id));
    return goods == nullptr ? 0 : goods->Count;
}

void BagSystem::Save() { storage_->Save(BagModel::kSaveKey, bag_->BagDict()); }

}  // namespace quistel
