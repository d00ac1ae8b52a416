/*
 * Fills the slot map with built-in starting values, then lets storage replace it on init.
 */
#include "house/NormalFurnitureModel.h"

#include "core/IStorage.h"

namespace quistel {

NormalFurnitureModel::NormalFurnitureModel() {
    // The sofa, the desk and the bed come with the flat.
    dict_.insert("Sofa", {101, 1, 2, 1});
    dict_.insert("TvDask", {201, 0, 0, 0});
    dict_.insert("Dask", {301, 1, 2, 1});
    dict_.insert("Fan", {401, 0, 0, 0});
    dict_.insert("Chest", {501, 0, 0, 0});
    dict_.insert("Bed", {601, 1, 2, 1});
    dict_.insert("Tv", {701, 0, 0, 0});
    dict_.insert("Shoebox", {801, 0, 0, 0});
    dict_.insert("DiningTables", {901, 0, 0, 0});
    dict_.insert("Washer", {1001, 0, 0, 0});
}

void NormalFurnitureModel::OnInit() {
    auto* storage = GetContainer().GetUtility<IStorage>();
    // The built-in map goes in as the fallback, so the constructor must have filled it before this
    // runs.
    dict_ = storage->Load(kSaveKey, dict_);
}

}  // namespace quistel
