#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/TextMeasurer.h"
#include "engine/sdl/FontCache.h"
#include "engine/sdl/LruCache.h"

namespace quistel {

// Measures text with the real font at its logical size, so line breaks match what is drawn.
// Widths are remembered (labels are measured again on every layout); without a font it gives
// the fixed metric.
class TtfTextMeasurer : public TextMeasurer {
public:
    explicit TtfTextMeasurer(std::shared_ptr<FontCache> fonts);

    float Width(std::string_view utf8, float fontSize, bool bold = false) const override;

    bool UsesFont() const { return fonts_->Available(); }
    std::size_t CachedWidths() const { return widths_.Size(); }

private:
    struct Key {
        std::string text;
        std::uint32_t sizeBits;
        bool bold;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };

    std::shared_ptr<FontCache> fonts_;
    FixedTextMeasurer fallback_;
    mutable LruCache<Key, float, KeyHash> widths_{20000};
};

}  // namespace quistel
