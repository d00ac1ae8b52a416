#pragma once

#include <memory>

#include "house/SmallAmphitheaterInfo.h"

namespace quistel {

// A visitor has come: the stage shows it.
struct SpawnSmallAmphitheaterEvent {
    std::shared_ptr<const SmallAmphitheaterInfo> Info;
};

}  // namespace quistel
