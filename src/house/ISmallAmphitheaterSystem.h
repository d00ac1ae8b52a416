#pragma once

#include "arch/GameContainer.h"

namespace quistel {

class ISmallAmphitheaterSystem : public ISystem {
public:
    virtual int IntervalTime() const = 0;
    virtual int ForceThing() const = 0;
};

}  // namespace quistel
