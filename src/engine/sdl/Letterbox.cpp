/*
 * Maps between canvas coordinates and output pixels for a canvas scaled uniformly and centred in
 * the output. Fit works out the scale and offsets once, and the other methods only read them. Each
 * conversion flips y, since the canvas counts up from the bottom and pixels count down from the
 * top.
 */
#include "engine/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace quistel {

Letterbox Letterbox::Fit(int outputWidth, int outputHeight, Vec2 canvas) {
    Letterbox box;
    box.canvas_ = canvas;
    // Negative sizes count as zero, which gives a scale of zero; the conversions to canvas check
    // for that before dividing. The canvas itself must have non-zero sides.
    box.outputWidth_ = std::max(outputWidth, 0);
    box.outputHeight_ = std::max(outputHeight, 0);
    const float w = static_cast<float>(box.outputWidth_);
    const float h = static_cast<float>(box.outputHeight_);
    // The tighter side decides. A 720 x 1280 canvas in a 1080 x 1080 output gets min(1.5,
    // 0.84375), so the view is 607.5 x 1080 with bars of 236.25 left and right.
    box.scale_ = std::min(w / canvas.x, h / canvas.y);
    box.offsetX_ = (w - canvas.x * box.scale_) / 2;
    box.offsetY_ = (h - canvas.y * box.scale_) / 2;
    return box;
}

float Letterbox::ViewWidth() const {
    return canvas_.x * scale_;
}
float Letterbox::ViewHeight() const {
    return canvas_.y * scale_;
}

Vec2 Letterbox::ToPixel(Vec2 canvas) const {
    return {offsetX_ + canvas.x * scale_, offsetY_ + (canvas_.y - canvas.y) * scale_};
}

std::optional<Vec2> Letterbox::ToCanvas(Vec2 pixel) const {
    if (scale_ <= 0) return std::nullopt;
    Vec2 canvas{(pixel.x - offsetX_) / scale_,
                canvas_.y - (pixel.y - offsetY_) / scale_};
    // Half a pixel of grace so the outermost pixel row still belongs to the canvas.
    const float grace = 0.5f / scale_;
    if (canvas.x < -grace || canvas.y < -grace || canvas.x > canvas_.x + grace ||
        canvas.y > canvas_.y + grace)
        return std::nullopt;
    // Points let in by the grace margin are pulled back, so callers never see a coordinate outside
    // the canvas.
    canvas.x = std::clamp(canvas.x, 0.0f, canvas_.x);
    canvas.y = std::clamp(canvas.y, 0.0f, canvas_.y);
    return canvas;
}

Vec2 Letterbox::ToCanvasClamped(Vec2 pixel) const {
    if (scale_ <= 0) return {};
    Vec2 canvas{(pixel.x - offsetX_) / scale_,
                canvas_.y - (pixel.y - offsetY_) / scale_};
    return {std::clamp(canvas.x, 0.0f, canvas_.x),
            std::clamp(canvas.y, 0.0f, canvas_.y)};
}

Letterbox::PixelRect Letterbox::ToPixelRect(const Rect& canvas) const {
    // The top edge in pixels is the canvas rectangle's upper side, y + h, because y is flipped.
    const Vec2 topLeft = ToPixel({canvas.x, canvas.y + canvas.h});
    const Vec2 bottomRight = ToPixel({canvas.x + canvas.w, canvas.y});
    const PixelRect view = Viewport();
    // Rounding outwards keeps partly covered pixels, and the view's limits then cut the result.
    const int x0 = std::max(static_cast<int>(std::floor(topLeft.x)), view.x);
    const int y0 = std::max(static_cast<int>(std::floor(topLeft.y)), view.y);
    const int x1 = std::min(static_cast<int>(std::ceil(bottomRight.x)), view.x + view.w);
    const int y1 = std::min(static_cast<int>(std::ceil(bottomRight.y)), view.y + view.h);
    // A rectangle wholly outside the view would come out with a negative size; it becomes empty
    // instead.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Letterbox::PixelRect Letterbox::Viewport() const {
    // The 0.001 absorbs float error, so an offset of 99.9999 starts at 100 and not 99. Real
    // fractions still round outwards: a view from 236.25 to 843.75 becomes x 236, width 608.
    const int x0 = static_cast<int>(std::floor(offsetX_ + 0.001f));
    const int y0 = static_cast<int>(std::floor(offsetY_ + 0.001f));
    const int x1 = static_cast<int>(std::ceil(offsetX_ + ViewWidth() - 0.001f));
    const int y1 = static_cast<int>(std::ceil(offsetY_ + ViewHeight() - 0.001f));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace quistel
