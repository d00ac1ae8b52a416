#pragma once

#include "core/Singleton.h"

namespace quistel {

class Constant : public Singleton<Constant> {
public:
    // Daily allowance of quick-work claims.
    static constexpr int HangWatchCount = 100;

    enum class EventName { UpdateStrength = 3, GetBookTrans = 4, UpdateStrenView = 5, OnFullScrUIClose = 6 };
};

}  // namespace quistel
