/*
 * Turns color text into four channel bytes, refusing the whole text for a wrong length, a missing
 * "#" or a bad digit.
 */
#include "engine/Math.h"

namespace quistel {

std::optional<Color> Color::FromHex(const std::string& text) {
    auto hex = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha stays 255 for the six-digit form: "#FF8000" gives 255, 128, 0, 255.
    std::uint8_t parts[4] = {255, 255, 255, 255};
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        parts[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

}  // namespace quistel
