#pragma once

#include <memory>
#include <optional>
#include <string>

#include "house/SingleSpecialFurniture.h"

namespace quistel {

class GameContainer;
struct SpecialSuite;

// One special piece as its screens and commands see it: the saved state and the record in
// force.
struct SpecialFurniturePiece {
    std::string key;
    SingleSpecialFurniture* state = nullptr;
    std::shared_ptr<const SpecialSuite> record;

    // Nothing when the piece is not in the map or its record is not in the table.
    static std::optional<SpecialFurniturePiece> Find(GameContainer& game, const std::string& key);
    static std::shared_ptr<const SpecialSuite> Record(int id);

    bool Assembled() const { return state->UnClock == 1; }
    // No record to raise it to.
    bool AtTop() const;
};

}  // namespace quistel
