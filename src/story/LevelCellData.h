#pragma once

#include <memory>

#include "config/GroupConfig.h"

namespace quistel {

// One entry of a chapter's level list.
struct LevelCellData {
    std::shared_ptr<const ::quistel::GroupConfig> GroupConfig;
    int Flower = 0;
    bool IsUnlock = false;
};

}  // namespace quistel
