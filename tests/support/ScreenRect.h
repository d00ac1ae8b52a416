#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "engine/Math.h"
#include "engine/Node.h"

namespace quistel::test {

// Where a node's rectangle lands on the 720 x 1280 screen (x right, y up), as the smallest
// upright box around its four corners.
inline Rect ScreenRect(const Node& node) {
    const Affine2D map = node.WorldTransform();
    const Vec2 s = node.RectSize();
    const Vec2 corners[] = {map.Apply({0, 0}), map.Apply({s.x, 0}), map.Apply({0, s.y}),
                            map.Apply({s.x, s.y})};
    float left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
    for (const Vec2& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    return {left, bottom, right - left, top - bottom};
}

inline float Top(const Rect& r) {
    return r.y + r.h;
}
inline float Right(const Rect& r) {
    return r.x + r.w;
}

inline std::string Describe(const Rect& r) {
    return fmt::format("x {:.1f}..{:.1f}, y {:.1f}..{:.1f}", r.x, Right(r), r.y, Top(r));
}

}  // namespace quistel::test
