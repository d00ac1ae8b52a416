/*
 * Applies unlocks, purchases and upgrades to the model's slot map and saves the whole map
 * afterwards. Level changes also publish a text through WhoLevel. OnInit must run first, since the
 * other methods use its pointers unchecked.
 */
#include "house/NormalFurnitureSystem.h"

#include <fmt/format.h>

#include "config/LoadingGameConf.h"
#include "core/IStorage.h"
#include "core/SaturatingMath.h"
#include "house/NormalFurnitureModel.h"
#include "platform/Log.h"

namespace quistel {

void NormalFurnitureSystem::OnInit() {
    model_ = GetContainer().GetModel<INormalFurnitureModel>();
    storage_ = GetContainer().GetUtility<IStorage>();
}

NormalFurnitureDictType& NormalFurnitureSystem::GetNorSuiteDict() { return model_->NormalFurnitureDict(); }

void NormalFurnitureSystem::UnlockSuite(const std::string& key) {
    if (auto* slot = model_->NormalFurnitureDict().find(key)) slot->Status = 1;
    Save();
}

void NormalFurnitureSystem::BuySuite(const std::string& key) {
    if (auto* slot = model_->NormalFurnitureDict().find(key)) slot->Status = 2;
    Save();
}

void NormalFurnitureSystem::UpdateSuite(const std::string& key, int suiteId) {
    if (auto* slot = model_->NormalFurnitureDict().find(key)) {
        // A slot still for sale is refused before anything changes, so callers must run BuySuite
        // first; this exit also skips the save.
        if (slot->Status == 1) {
            Log::Get().info("家具尚未购买");
            return;
        }
        slot->Id = suiteId;
        slot->Level = 0;
        // Moving to the next record counts as a level: a slot at level 2 with total 2 goes to
        // level 0 with total 3.
        slot->TotalLv = SaturatingAdd(slot->TotalLv, 1);
        model_->WhoLevel().SetValue(fmt::format("{}-{}", TypeOf(suiteId), slot->TotalLv));
    }
    Save();
}

void NormalFurnitureSystem::AddSuiteLevel(const std::string& key, int level) {
    if (auto* slot = model_->NormalFurnitureDict().find(key)) {
        if (slot->Status == 1) {
            Log::Get().error("家具尚未购买");
            return;
        }
        slot->Level = level;
        slot->TotalLv = SaturatingAdd(slot->TotalLv, 1);
        // Published as type and total, so type 3 at total 7 reads "3-7"; an unknown record gives
        // type 0.
        model_->WhoLevel().SetValue(fmt::format("{}-{}", TypeOf(slot->Id), slot->TotalLv));
    }
    Save();
}

int NormalFurnitureSystem::TypeOf(int suiteId) const {
    auto* record = LoadingGameConf::Instance().NormalSuiteDictById.find(suiteId);
    return record != nullptr && *record ? (*record)->Type : 0;
}

void NormalFurnitureSystem::Save() { storage_->Save(NormalFurnitureModel::kSaveKey, model_->NormalFurnitureDict()); }

}  // namespace quistel
