#pragma once

#include <memory>

#include "config/ChapterConfig.h"

namespace quistel {

// One entry of the chapter list: a chapter card, or the closing marker after the last card.
struct ChapterData {
    enum class CellTypes { Normal = 0, None = 1 };

    // The chapter; none for the closing marker.
    std::shared_ptr<const ::quistel::ChapterConfig> ChapterConfig;
    CellTypes CellType = CellTypes::Normal;
};

}  // namespace quistel
