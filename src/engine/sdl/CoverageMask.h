#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quistel {

// How much of each pixel the four corners of an upright rounded box in whole pixels cover,
// laid out as the box itself with its straight middle taken out (a box of twice the corner
// block's size). A bordered box has two layers: the border's coverage, and the fill's, made so
// that the fill drawn first and the border blended over it meet with no seam and no pixel laid
// twice, at the border opacity it was made for.
class CoverageMask {
  public:
    struct Shape {
        int cornerX = 0, cornerY = 0;  // the outer corner's radii, in pixels
        int borderX = 0, borderY = 0;  // the border's width on the sides and on top and bottom
        int borderLevel = 0;           // the border's opacity in sixteenths (0..kLevels)
        bool operator==(const Shape&) const = default;
    };
    static constexpr int kLevels = 16;

    explicit CoverageMask(const Shape& shape);

    // One corner block: as wide as the larger of the corner and the border.
    int BlockWidth() const { return blockWidth_; }
    int BlockHeight() const { return blockHeight_; }
    bool Bordered() const { return !border_.empty(); }
    // Row by row, 2 * BlockWidth() by 2 * BlockHeight(), 0..255.
    const std::vector<std::uint8_t>& Fill() const { return fill_; }
    const std::vector<std::uint8_t>& Border() const { return border_; }

  private:
    int blockWidth_;
    int blockHeight_;
    std::vector<std::uint8_t> fill_;
    std::vector<std::uint8_t> border_;
};

}  // namespace quistel
