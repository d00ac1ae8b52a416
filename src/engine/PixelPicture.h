#pragma once

#include <cstdint>
#include <vector>

namespace quistel {

// A picture held in memory: 24-bit RGB, rows from the top, three bytes a pixel.
struct PixelPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    bool Empty() const { return width <= 0 || height <= 0; }
    // The red, green and blue of one pixel (x from the left, y from the top).
    const std::uint8_t* At(int x, int y) const {
        return rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) * 3;
    }
};

}  // namespace quistel
