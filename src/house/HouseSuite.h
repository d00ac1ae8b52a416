#pragma once

#include "house/HouseLayout.h"

namespace quistel {

class Node;

// Fills the house's `suite` from the tables and the player's furniture: one group per slot
// or special piece, placed as the layout says (back to front), holding one hidden child per
// record of the piece's chain, named with the record id, whose first child is the record's
// decoration when one exists; and the group's level-up effect "Effect_ShenJi".
class HouseSuite {
public:
    static constexpr const char* kEffect = "Effect_ShenJi";
    static constexpr const char* kNormalGroup = "ptjj";
    static constexpr const char* kSpecialGroup = "jzjj";
    static constexpr const char* kDecorationGroup = "xiaowujian";
    static constexpr double kEffectSeconds = 0.9;

    // False, leaving the suite as it was, while the player's furniture is not loaded yet.
    static bool Build(Node& suite, const HouseLayout& layout);
};

}  // namespace quistel
