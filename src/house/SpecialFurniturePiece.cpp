/*
 * Joins a piece's saved state with the config record its current Id names.
 */
#include "house/SpecialFurniturePiece.h"

#include "config/LoadingGameConf.h"
#include "house/ISpecialFurnitureSystem.h"

namespace quistel {

std::optional<SpecialFurniturePiece> SpecialFurniturePiece::Find(GameContainer& game,
                                                                 const std::string& key) {
    auto* system = game.GetSystem<ISpecialFurnitureSystem>();
    SingleSpecialFurniture* state =
        system != nullptr ? system->GetSingleSpecialFurnitureData(key) : nullptr;
    if (state == nullptr) return std::nullopt;
    // The record follows state->Id, so after a raise the same key finds the new record.
    auto record = Record(state->Id);
    if (!record) return std::nullopt;
    return SpecialFurniturePiece{key, state, std::move(record)};
}

std::shared_ptr<const SpecialSuite> SpecialFurniturePiece::Record(int id) {
    const auto* found = LoadingGameConf::Instance().SpecialSuiteDictById.find(id);
    return found != nullptr ? *found : nullptr;
}

// A record that names a next one but asks for 0 fragments counts as the top too, matching the
// "Max" that SpecialFurnitureProgress gives when nothing is needed.
bool SpecialFurniturePiece::AtTop() const {
    return record->NextId == 0 || record->UpLevelVount <= 0;
}

}  // namespace quistel
