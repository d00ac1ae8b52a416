/*
 * Changes special pieces in the model's map and then saves the whole map.
 */
#include "house/SpecialFurnitureSystem.h"

#include "core/IStorage.h"
#include "core/SaturatingMath.h"
#include "house/SpecialFurnitureModel.h"

namespace quistel {

void SpecialFurnitureSystem::OnInit() {
    model_ = GetContainer().GetModel<ISpecialFurnitureModel>();
    storage_ = GetContainer().GetUtility<IStorage>();
}

// Points into the live map, so writes through it change the model but are not saved by themselves.
// Callers must expect null for an unknown key.
SingleSpecialFurniture* SpecialFurnitureSystem::GetSingleSpecialFurnitureData(const std::string& key) {
    return model_->SpecialFurnitureDict().find(key);
}

void SpecialFurnitureSystem::UpdateFurniture(const std::string& key, int suiteId) {
    if (auto* piece = model_->SpecialFurnitureDict().find(key)) {
        piece->Id = suiteId;
        // Id and level move together; the level stops at its type's maximum instead of
        // overflowing.
        piece->Level = SaturatingAdd(piece->Level, 1);
    }
    Save();
}

void SpecialFurnitureSystem::UnLuck(const std::string& key) {
    if (auto* piece = model_->SpecialFurnitureDict().find(key)) piece->UnClock = 1;
    Save();
}

SpecialFurnitureDictType& SpecialFurnitureSystem::GetSpeSuiteDict() { return model_->SpecialFurnitureDict(); }

void SpecialFurnitureSystem::Save() { storage_->Save(SpecialFurnitureModel::kSaveKey, model_->SpecialFurnitureDict()); }

}  // namespace quistel
