#pragma once

#include <map>
#include <memory>

#include "arch/GameContainer.h"
#include "house/SmallAmphitheaterInfo.h"

namespace quistel {

class ISmallAmphitheaterSystem : public ISystem {
public:
    // The visitor clock, once a frame.
    virtual void Update() = 0;
    // A nonzero time also becomes the interval between visitors.
    virtual void SetTriggerTime(int time) = 0;
    // Every draw from now on gives the id-th row of the table (from 1); a position the table
    // does not have is refused.
    virtual void SetForceThing(int id) = 0;

    virtual int IntervalTime() const = 0;
    virtual int ForceThing() const = 0;
    virtual bool Started() const = 0;
    // The visitors on stage, by id.
    virtual const std::map<int, std::shared_ptr<const SmallAmphitheaterInfo>>& Infos() const = 0;
};

}  // namespace quistel
