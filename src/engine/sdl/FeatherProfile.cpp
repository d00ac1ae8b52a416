/*
 * Computes the coverage rows that feather strips sample across a box's edge. For rounds a border
 * to a shape, the constructor fills the rows for that shape, and U turns a distance into a place
 * in a row. The constructor's mapping from texel to distance is the inverse of U, so the two must
 * change together.
 */
#include "engine/sdl/FeatherProfile.h"

#include <algorithm>
#include <cmath>

namespace quistel {

namespace {

// A straight edge covers this much of a pixel whose centre lies t outside it.
float Cover(float t) {
    return std::clamp(0.5f - t, 0.0f, 1.0f);
}

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// The texels run from the first to the last texel centre; the two end texels hold the ends.
constexpr float kFirst = 1.5f, kLast = FeatherProfile::kWidth - 1.5f;

}  // namespace

// Rounding lets close borders share a profile: a width of 1.3 becomes 21 steps, or 1.3125 pixels,
// and anything from 2.5 up becomes 40.
FeatherProfile::Shape FeatherProfile::For(float borderWidth, float borderAlpha) {
    const float width = std::clamp(borderWidth, 0.0f, kThick);
    return {static_cast<int>(std::lround(width * kBorderSteps)),
            static_cast<int>(std::lround(std::clamp(borderAlpha, 0.0f, 1.0f) * kLevels))};
}

float FeatherProfile::To(float borderWidth) {
    // A border of width 1 gets the range -3 to 2. One of 2.5 gets -4.5 to -0.5, which stops just
    // where the outer edge reaches full coverage.
    return borderWidth >= kThick ? -borderWidth + kSpan : kSpan;
}

float FeatherProfile::U(float t, float from, float to) {
    // An empty or reversed range gives its start instead of dividing by zero.
    const float along = to > from ? std::clamp((t - from) / (to - from), 0.0f, 1.0f) : 0.0f;
    return (kFirst + along * (kLast - kFirst)) / kWidth;
}

FeatherProfile::FeatherProfile(const Shape& shape) : texels_(kWidth * kRows) {
    const float width = static_cast<float>(shape.borderSteps) / kBorderSteps;
    const float alpha = static_cast<float>(std::clamp(shape.borderLevel, 0, kLevels)) / kLevels;
    const float from = From(width), to = To(width);
    for (int x = 0; x < kWidth; ++x) {
        // Texels 1 and 254 hold the exact ends; 0 and 255 are clamped to repeat them, so filtering
        // at an end blends equal values.
        const float along =
            std::clamp((static_cast<float>(x) + 0.5f - kFirst) / (kLast - kFirst), 0.0f, 1.0f);
        const float lone = -kSpan + along * 2 * kSpan;
        texels_[static_cast<std::size_t>(x)] = Byte(Cover(lone));

        const float t = from + along * (to - from);
        const float outer = Cover(t), inner = std::min(Cover(t + width), outer);
        const float border = outer - inner;
        texels_[static_cast<std::size_t>(kWidth + x)] = Byte(border);
        // Blending the border on top leaves 1 - border * alpha of the fill, so the fill is divided
        // by that beforehand. At t = -0.25 with width 0.5 and alpha 1, outer is 0.75, inner 0.25
        // and border 0.5: the fill is stored as 0.5 and ends as 0.25.
        texels_[static_cast<std::size_t>(2 * kWidth + x)] =
            Byte(inner > 0 ? inner / (1 - border * alpha) : 0);
    }
}

}  // namespace quistel
