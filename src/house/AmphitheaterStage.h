#pragma once

#include <memory>
#include <string>

#include "house/AmphitheaterLayout.h"

namespace quistel {

class Node;

// Makes the stage "Amphitheater" that stands over the flat, in house coordinates:
//   Amphitheater              SmallAmphitheaterManager
//     1                       visitor 1, one of its looks "1a", "1b", "1c" shown at a time
//     2 … 8                   the other visitors, named with their ids, back to front
//     Walk, Move1, Move2      the walker and the two carriers
//     FurnitureUpdate         the worker who hammers a new piece into place
//     1_1, 2_2                the coins of a reward and the lucky cat's shine
// Every figure is a SkeletonAnimation of the picture group "amph_…", standing on its bottom
// centre; all of them are hidden until the stage needs them.
class AmphitheaterStage {
public:
    static constexpr const char* kRoot = "Amphitheater";

    static std::shared_ptr<Node> Make(const AmphitheaterLayout& layout);
    // A walker, carrier, worker or smoke puff like the stage's own, hidden.
    static std::shared_ptr<Node> MakeFigure(const std::string& name, const AmphitheaterLayout& layout);
};

}  // namespace quistel
