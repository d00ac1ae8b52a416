/*
 * Measures contrast in steps: channels are made linear, weighted into a luminance, and two
 * luminances give the ratio. Ratio ignores alpha, so a see-through colour has to go through Over
 * first.
 */
#include "engine/ColorContrast.h"

#include <fmt/format.h>

#include "engine/Utf8.h"

#include <algorithm>
#include <cmath>

namespace quistel {

namespace {

// Undoes the sRGB curve, as luminance adds up only in linear light: channel 128 is 0.502 of full
// scale but gives about 0.216.
double Linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::uint8_t Mix(std::uint8_t top, std::uint8_t bottom, double alpha) {
    return static_cast<std::uint8_t>(std::lround(top * alpha + bottom * (1 - alpha)));
}

// Punctuation and symbols of ASCII, the signs × and ÷, and the blocks of arrows, shapes, dingbats and other
// pictographic signs; never a letter, a digit or a character of words.
bool IsSymbol(char32_t cp) {
    const bool asciiSymbol = (cp >= 0x21 && cp <= 0x2F) || (cp >= 0x3A && cp <= 0x40) ||
                             (cp >= 0x5B && cp <= 0x60) || (cp >= 0x7B && cp <= 0x7E);
    return asciiSymbol || cp == 0xD7 || cp == 0xF7 || (cp >= 0x2190 && cp <= 0x2BFF);
}

}  // namespace

// Counts code points, not bytes, so a star of three bytes is still one symbol and needs 3. "+1"
// needs 4.5, and so does an empty line.
double ColorContrast::MinimumRatioFor(std::string_view line) {
    const auto cps = Utf8::Decode(line);
    return cps.size() == 1 && IsSymbol(cps.front()) ? kMinimumSymbolRatio : kMinimumTextRatio;
}

double ColorContrast::RelativeLuminance(Color color) {
    return 0.2126 * Linear(color.r) + 0.7152 * Linear(color.g) + 0.0722 * Linear(color.b);
}

double ColorContrast::Ratio(Color a, Color b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color ColorContrast::Over(Color top, Color bottom) {
    const double alpha = top.a / 255.0;
    return {Mix(top.r, bottom.r, alpha), Mix(top.g, bottom.g, alpha), Mix(top.b, bottom.b, alpha),
            255};
}

std::string ColorContrast::Hex(Color color) {
    if (color.a == 255) return fmt::format("#{:02X}{:02X}{:02X}", color.r, color.g, color.b);
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", color.r, color.g, color.b, color.a);
}

}  // namespace quistel
