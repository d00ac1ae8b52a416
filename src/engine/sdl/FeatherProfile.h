#pragma once

#include <cstdint>
#include <vector>

namespace quistel {

// How much of a pixel a box's edge covers, by how far the pixel's centre lies outside the
// box's outer edge (t, in pixels along the outward normal): the rows of a small texture that
// feather strips look up, so a strip whose corners land on whole pixels still shades every
// pixel by its own distance. Row 0 is a lone edge over [-kSpan, kSpan]. Rows 1 and 2 are the
// border's and the fill's layers over the border's edges (see From() and To()), the fill made
// for the border to be blended over it, as CoverageMask does.
class FeatherProfile {
  public:
    static constexpr int kWidth = 256;
    static constexpr int kRows = 3;
    // How far a strip reaches either side of an edge: the half pixel where coverage changes, and
    // the most a strip's corner can move when it is put on a whole pixel.
    static constexpr float kReach = 1.25f;
    // What the rows cover either side of an edge: the strip's reach and as far again as a corner
    // put on a whole pixel can lie beyond it, so no corner's distance is cut short.
    static constexpr float kSpan = kReach + 0.75f;
    // Borders this wide or wider have their two edges apart; their rows are the same whatever
    // the width, measured from the inner edge.
    static constexpr float kThick = 2 * kReach;
    static constexpr int kBorderSteps = 16;  // border widths are told apart to this part of a pixel
    static constexpr int kLevels = 16;       // border opacities, likewise

    struct Shape {
        int borderSteps = 0;  // border width in 1/kBorderSteps pixel, at most kThick's
        int borderLevel = 0;  // border opacity in 1/kLevels
        bool operator==(const Shape&) const = default;
    };
    // The shape a border of this width (pixels) and opacity (0..1) is drawn with.
    static Shape For(float borderWidth, float borderAlpha);

    explicit FeatherProfile(const Shape& shape);

    // Rows 1 and 2 cover t in [From(w), To(w)] for a border of width w: from past the inner edge
    // to past the outer one, or for a thick border only across its inner edge.
    static float From(float borderWidth) { return -borderWidth - kSpan; }
    static float To(float borderWidth);
    // The texture place of distance t in a row that covers [from, to], on texel centres.
    static float U(float t, float from, float to);
    static float V(int row) { return (static_cast<float>(row) + 0.5f) / kRows; }

    // kWidth x kRows, 0..255.
    const std::vector<std::uint8_t>& Texels() const { return texels_; }

  private:
    std::vector<std::uint8_t> texels_;
};

}  // namespace quistel
