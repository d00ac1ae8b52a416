#pragma once

#include <functional>
#include <variant>

#include "base/OrderedMap.h"
#include "engine/Math.h"
#include "engine/TweenHandle.h"

namespace quistel {

class Node;

// Small helpers the whole game uses: short timed callbacks, the weighted draw over cumulative
// chances, and the seconds of a day.
class SomeUtils {
public:
    static constexpr int TOTAL_SEC_ONE_DAY = 86400;
    static constexpr float TOTAL_SEC_ONE_DAY_F = 86400.0f;
    // Off screen: where widgets are parked.
    static constexpr Vec2 OUT_VECT{-2000.0f, 0.0f};
    static constexpr double kOneFrameWait = 0.06;

    // Calls `call` once, 0.06 seconds later (a float tween from 0 to 1 whose completion calls
    // it). With an owner, nothing is called once that node is gone.
    static TweenHandle WaitOneFrame(std::function<void()> call, Node* owner = nullptr);
    // Calls `call` once, `sec` seconds later, the same way.
    static TweenHandle WaitSecFun(std::function<void()> call, float sec, Node* owner = nullptr);

    // The first id, in map order, whose cumulative chance exceeds r; 0 when none does.
    static int GetRandomId(const OrderedMap<int, float>& randomDic, float r);
    // The same with r drawn uniformly from 0 to 1, both included.
    static int GetRandomId(const OrderedMap<int, float>& randomDic);
    // A uniform draw from 0 to 1, both included, from the installed source.
    static float RandomUnit();
    // Replaces the source of draws (tests); an empty one brings back the default.
    static void SetRandomSource(std::function<float()> source);

    // Copies every field a record lists in its Fields() (the table records do) from one
    // record onto another of the same type: the field list stands in for reflection.
    template <class T>
    static void CopyProp(const T& fromObj, T& toObj) {
        for (const auto& field : T::Fields())
            std::visit([&](auto member) { toObj.*member = fromObj.*member; }, field.member);
    }
};

}  // namespace quistel
