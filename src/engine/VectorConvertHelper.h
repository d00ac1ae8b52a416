#pragma once

#include <functional>

#include "engine/Math.h"

namespace quistel {

// An orthographic camera looking at the 2D house: where it is, half the height it sees, and
// the width it sees over that height.
struct Camera2D {
    Vec2 position{};
    float orthographicSize = 5;
    float aspect = 720.0f / 1280.0f;

    // (0, 0) at the bottom left of the view, (1, 1) at the top right.
    Vec2 WorldToViewportPoint(Vec2 world) const;
};

// Turns a position in the camera's world into one on a canvas.
class VectorConvertHelper {
public:
    // The point relative to the canvas centre, for a canvas of that size.
    static Vec2 WorldToUGUIPosition(Vec2 canvasSize, const Camera2D& camera, Vec2 worldPosition);
    static Vec2 WorldToUGUIPosition(Vec2 canvasSize, const std::function<Vec2(Vec2)>& worldToViewport,
                                    Vec2 worldPosition);
};

}  // namespace quistel
