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
    return node.WorldTransform().Bounds(node.RectSize());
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
