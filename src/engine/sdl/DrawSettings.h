#pragma once

#include <cstdint>

#include "engine/Math.h"

namespace quistel {

// What a frame's pixels depend on besides its draw commands: the output's size, the colours of
// the bars and the bare canvas, the canvas laid out on, and the revisions of the pictures in
// memory it draws.
struct DrawSettings {
    int width = 0;
    int height = 0;
    Color bar;
    Color canvas;
    Vec2 canvasSize;
    std::uint64_t pictures = 0;

    bool operator==(const DrawSettings&) const = default;
};

}  // namespace quistel
