#pragma once

#include <vector>

#include "house/ISmallAmphitheaterSystem.h"

namespace quistel {

// The visitor clock of the small amphitheater: who may come, with which weight, how often.
class SmallAmphitheaterSystem : public ISmallAmphitheaterSystem {
public:
    int IntervalTime() const override { return mIntervalTime; }
    int ForceThing() const override { return mForceThing; }

    int mIntervalTime = 5;
    int mForceThing = -1;
    std::vector<int> mIdArr;
    // Row i holds the sum of the weights of rows 0..i.
    std::vector<int> mWeightArr;
    int mAllWeightValue = 0;

protected:
    void OnInit() override;
};

}  // namespace quistel
