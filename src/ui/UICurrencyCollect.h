#pragma once

#include <random>

#include "engine/Component.h"
#include "engine/Math.h"

namespace quistel {

// One flying coin of the currency-collect effect: it bends out to a random middle point near
// its start, pauses, then flies to the gold counter and goes back to the pool.
class UICurrencyCollect : public Component {
  public:
    static constexpr float kFirstLeg = 0.6f;
    static constexpr float kSecondLeg = 0.4f;
    static constexpr double kPause = 0.1;
    // The middle point lies this far from the start at most, in whole units.
    static constexpr int kSpreadMin = -50;
    static constexpr int kSpreadMax = 49;

    // Splits a total flight time between the two legs.
    void SetFlyParam(float mTime);
    // Starts the flight from where the coin stands to `targetPosFinal` (root coordinates); the
    // second leg lasts `delayFinish` longer, so coins of one burst arrive one after another.
    void InitAnimation(Vec2 targetPosFinal, float delayFinish, std::mt19937& random);

    float t1 = kFirstLeg;
    float t2 = kSecondLeg;
    Vec2 targetPos{};
    Vec2 _startPos1{};
    Vec2 _endPos{};
    Vec2 _v_middle{};
    Vec2 _v_end{};
};

}  // namespace quistel
