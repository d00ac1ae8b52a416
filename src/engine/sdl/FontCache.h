#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/sdl/LruCache.h"
#include "engine/sdl/SdlHandles.h"

namespace quistel {

// Which font files the game draws with: the Simplified Chinese face of the Noto Sans CJK
// collections unless told otherwise.
struct FontFiles {
    std::filesystem::path regular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    std::filesystem::path bold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
    int faceIndex = 2;
};

// Open fonts by pixel size and weight. When the regular file cannot be opened the cache says
// so once in the log and stays unavailable, and callers fall back to the fixed metric; a
// missing bold file makes bold text use the regular face drawn bold.
class FontCache {
public:
    // Sizes beyond this are drawn at this size and scaled: a garbage size must not make
    // FreeType build glyphs the size of a house.
    static constexpr int kMaxPixelSize = 400;

    explicit FontCache(FontFiles files = {});
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    bool Available() const { return available_; }
    const FontFiles& Files() const { return files_; }
    // The font at this pixel size (clamped to 1..kMaxPixelSize); nullptr when unavailable.
    TTF_Font* Get(int pixelSize, bool bold);
    std::size_t OpenCount() const { return fonts_.Size(); }

private:
    TTF_Font* Open(int pixelSize, bool bold);

    FontFiles files_;
    bool ttfStarted_ = false;
    bool available_ = false;
    bool boldAvailable_ = false;
    // Each open size holds a FreeType face and its glyph cache; resizing a window through many
    // sizes must not keep them all.
    LruCache<std::int32_t, FontPtr> fonts_{24};
};

}  // namespace quistel
