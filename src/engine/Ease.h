#pragma once

#include <optional>
#include <string_view>

namespace quistel {

// The easing curves tweens can follow, named the way animation code usually names them.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased fraction for a time fraction t in [0, 1]: 0 at 0 and 1 at 1, though back and
// elastic curves overshoot in between.
float EaseValue(Ease ease, float t);

// "OutQuad" and the like, exactly as the enumerators are spelled.
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace quistel
