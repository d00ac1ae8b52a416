#pragma once

#include <map>
#include <memory>
#include <vector>

#include "config/SmallAmphitheaterConfig.h"
#include "house/ISmallAmphitheaterSystem.h"

namespace quistel {

// The visitor clock of the small amphitheater: who comes next, by weighted draw over the
// visitor table, once the interval since the last arrival has passed. It stops while two
// Reward visitors and a Normal one are on stage and goes on with every departure.
class SmallAmphitheaterSystem : public ISmallAmphitheaterSystem {
public:
    void Update() override;
    void SetTriggerTime(int time) override;
    void SetForceThing(int id) override;

    int IntervalTime() const override { return mIntervalTime; }
    int ForceThing() const override { return mForceThing; }
    bool Started() const override { return mStarted; }
    const std::map<int, std::shared_ptr<const SmallAmphitheaterInfo>>& Infos() const override { return mInfos; }

    // The table position a draw of r (0 .. total weight - 1) gives; -1 when none does.
    int PositionOf(int r) const;

    int mIntervalTime = 5;
    int mForceThing = -1;
    int mTriggerTime = 0;
    bool mStarted = false;
    // Seconds of the game's monotonic clock at the last arrival (or the clock's start).
    double mGameStartTime = 0;
    std::map<int, std::shared_ptr<const SmallAmphitheaterInfo>> mInfos;
    bool mIsExistNormalType = false;
    std::vector<int> mIdArr;
    // Row i holds the sum of the weights of rows 0..i.
    std::vector<int> mWeightArr;
    int mAllWeightValue = 0;

protected:
    void OnInit() override;

private:
    void OnGameStart();
    void OnVisitorOver(int id);
    int CountOf(AmphitheaterType type) const;
};

}  // namespace quistel
