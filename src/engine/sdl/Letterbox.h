#pragma once

#include <optional>

#include "engine/Engine.h"
#include "engine/Math.h"

namespace quistel {

// How the canvas (the 720 x 1280 screen, or the size of an off-screen picture) sits in an
// output of any pixel size: scaled uniformly to fit, centred, with bars on the two free sides.
// Canvas y goes up, pixel y goes down.
class Letterbox {
public:
    static Letterbox Fit(int outputWidth, int outputHeight,
                         Vec2 canvas = {Engine::kScreenWidth, Engine::kScreenHeight});

    float Scale() const { return scale_; }
    // The canvas area in pixels (x, y of its top-left corner).
    float OffsetX() const { return offsetX_; }
    float OffsetY() const { return offsetY_; }
    float ViewWidth() const;
    float ViewHeight() const;
    int OutputWidth() const { return outputWidth_; }
    int OutputHeight() const { return outputHeight_; }

    Vec2 ToPixel(Vec2 canvas) const;
    // The canvas point under a pixel; nothing when the pixel is in a bar.
    std::optional<Vec2> ToCanvas(Vec2 pixel) const;
    // The canvas point under a pixel, pulled onto the canvas edge when it lies in a bar (a drag
    // that leaves the canvas still ends where the pointer left it).
    Vec2 ToCanvasClamped(Vec2 pixel) const;
    // A canvas rectangle as whole pixels covering it, cut to the canvas area.
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    PixelRect ToPixelRect(const Rect& canvas) const;
    PixelRect Viewport() const;

private:
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    Vec2 canvas_{Engine::kScreenWidth, Engine::kScreenHeight};
    float scale_ = 1;
    float offsetX_ = 0;
    float offsetY_ = 0;
};

}  // namespace quistel
