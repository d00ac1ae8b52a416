#pragma once

#include <memory>

#include "config/GroupConfig.h"

namespace quistel {

// One entry of a chapter's level list.
struct LevelCellData {
    std::shared_ptr<const ::quistel::GroupConfig> GroupConfig;
    int Flower = 0;
    bool IsUnlock = false;
    // The level before it in the chapter's list, whose pass opens it; none for the first.
    std::shared_ptr<const ::quistel::GroupConfig> Previous;
};

}  // namespace quistel
