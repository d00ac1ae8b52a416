#include "engine/sdl/CoverageMask.h"

#include <algorithm>
#include <cmath>

namespace quistel {

namespace {

// A rectangle with elliptic corners of radii (rx, ry); square corners when either is 0.
struct RoundedArea {
    float left, top, right, bottom, rx, ry;

    bool Contains(float x, float y) const {
        if (x < left || x > right || y < top || y > bottom) return false;
        if (rx <= 0 || ry <= 0) return true;
        const float dx = std::max({left + rx - x, x - (right - rx), 0.0f}) / rx;
        const float dy = std::max({top + ry - y, y - (bottom - ry), 0.0f}) / ry;
        return dx * dx + dy * dy <= 1;
    }

    // The covered part of the unit pixel at (x, y). The area is convex and its extremes lie on
    // whole pixels, so a pixel with all four corners on one side lies wholly on that side; only
    // the pixels an edge crosses are sampled.
    float Cover(int x, int y) const {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        const int corners = (Contains(fx, fy) ? 1 : 0) + (Contains(fx + 1, fy) ? 1 : 0) +
                            (Contains(fx, fy + 1) ? 1 : 0) + (Contains(fx + 1, fy + 1) ? 1 : 0);
        if (corners == 0) return 0;
        if (corners == 4) return 1;
        constexpr int kSamples = 16;
        int inside = 0;
        for (int sy = 0; sy < kSamples; ++sy)
            for (int sx = 0; sx < kSamples; ++sx)
                inside += Contains(fx + (static_cast<float>(sx) + 0.5f) / kSamples,
                                   fy + (static_cast<float>(sy) + 0.5f) / kSamples)
                              ? 1
                              : 0;
        return static_cast<float>(inside) / (kSamples * kSamples);
    }
};

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

CoverageMask::CoverageMask(const Shape& shape)
    : blockWidth_(std::max({shape.cornerX, shape.borderX, 1})),
      blockHeight_(std::max({shape.cornerY, shape.borderY, 1})) {
    const int w = 2 * blockWidth_, h = 2 * blockHeight_;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float bx = static_cast<float>(shape.borderX), by = static_cast<float>(shape.borderY);
    const RoundedArea outer{
        0, 0, fw, fh, static_cast<float>(shape.cornerX), static_cast<float>(shape.cornerY)};
    float irx = static_cast<float>(shape.cornerX - shape.borderX);
    float iry = static_cast<float>(shape.cornerY - shape.borderY);
    if (irx <= 0 || iry <= 0) irx = iry = 0;
    const RoundedArea inner{bx, by, fw - bx, fh - by, irx, iry};
    const bool bordered = shape.borderX > 0 || shape.borderY > 0;
    const float borderAlpha =
        static_cast<float>(std::clamp(shape.borderLevel, 0, kLevels)) / kLevels;

    fill_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (bordered) border_.resize(fill_.size());
    // The box is symmetric both ways: one corner is worked out and mirrored into the others.
    for (int y = 0; y < blockHeight_; ++y) {
        for (int x = 0; x < blockWidth_; ++x) {
            const float o = outer.Cover(x, y);
            const float i = bordered ? std::min(inner.Cover(x, y), o) : o;
            // The border blended over the fill takes away its share of what is below, so the fill
            // is laid that much thicker: together they cover exactly what each should.
            const std::uint8_t fill = Byte(i > 0 ? i / (1 - (o - i) * borderAlpha) : 0);
            const std::uint8_t edge = Byte(o - i);
            for (const int my : {y, h - 1 - y}) {
                for (const int mx : {x, w - 1 - x}) {
                    const std::size_t at =
                        static_cast<std::size_t>(my) * static_cast<std::size_t>(w) +
                        static_cast<std::size_t>(mx);
                    fill_[at] = fill;
                    if (bordered) border_[at] = edge;
                }
            }
        }
    }
}

}  // namespace quistel
