/*
 * Starts from five built-in special pieces and lets a stored map take their place at OnInit.
 */
#include "house/SpecialFurnitureModel.h"

#include "core/IStorage.h"

namespace quistel {

SpecialFurnitureModel::SpecialFurnitureModel() {
    dict_.insert("WorkDesk", {1101, 0, 1});
    dict_.insert("AirCondition", {1201, 0, 1});
    dict_.insert("Microwave", {1301, 0, 1});
    dict_.insert("Pc", {1401, 0, 1});
    dict_.insert("Refrigerator", {1501, 0, 1});
}

void SpecialFurnitureModel::OnInit() {
    auto* storage = GetContainer().GetUtility<IStorage>();
    // The built-in map goes in as the fallback, so the constructor must fill it first.
    dict_ = storage->Load(kSaveKey, dict_);
}

}  // namespace quistel
