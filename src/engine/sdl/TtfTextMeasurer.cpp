/*
 * Looks a width up by text, exact font size and weight; on a miss it measures with the font at a
 * whole pixel size, scales the result and remembers it. Without a font the fixed metric answers.
 */
#include "engine/sdl/TtfTextMeasurer.h"

#include <bit>
#include <cmath>
#include <functional>

namespace quistel {

std::size_t TtfTextMeasurer::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string>{}(k.text);
    h ^= std::hash<std::uint32_t>{}(k.sizeBits) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h ^ (k.bold ? 0x51ed27ULL : 0);
}

TtfTextMeasurer::TtfTextMeasurer(std::shared_ptr<FontCache> fonts) : fonts_(std::move(fonts)) {}

float TtfTextMeasurer::Width(std::string_view utf8, float fontSize, bool bold) const {
    if (utf8.empty() || !(fontSize > 0) || !std::isfinite(fontSize)) return 0;
    if (!fonts_->Available()) return fallback_.Width(utf8, fontSize, bold);
    Key key{std::string(utf8), std::bit_cast<std::uint32_t>(fontSize), bold};
    if (float* known = widths_.Find(key)) return *known;
    // Fonts come in whole pixel sizes: measure at the nearest one and scale to the size asked.
    const float clamped = std::min(fontSize, static_cast<float>(FontCache::kMaxPixelSize));
    // Size 20.4 is measured at 20 px and the width multiplied by 20.4 / 20; size 0.3 rounds to 0
    // and is raised to 1, which keeps the divisor below from being zero.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(clamped)));
    TTF_Font* font = fonts_->Get(pixelSize, bold);
    if (font == nullptr) return fallback_.Width(utf8, fontSize, bold);
    int w = 0, h = 0;
    float width = 0;
    if (TTF_SizeUTF8(font, key.text.c_str(), &w, &h) == 0)
        width = static_cast<float>(w) * fontSize / static_cast<float>(pixelSize);
    else
        width = fallback_.Width(utf8, fontSize, bold);
    // A fallback width after a failed measurement is kept too, but not one returned above for want
    // of a font.
    widths_.Insert(std::move(key), width, 1);
    return width;
}

}  // namespace quistel
