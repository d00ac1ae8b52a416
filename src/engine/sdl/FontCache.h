#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "engine/sdl/SdlHandles.h"

namespace quistel {

// Which font files the game draws with: the Simplified Chinese face of the Noto Sans CJK
// collections unless told otherwise.
struct FontFiles {
    std::filesystem::path regular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    std::filesystem::path bold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
    int faceIndex = 2;
};

// The game's fonts at any pixel size: one open face for each weight, set to the size asked for
// (each open of the CJK collection costs megabytes, a change of size a few microseconds). When
// the regular file cannot be opened the cache says so once in the log and stays unavailable,
// and callers fall back to the fixed metric; a missing bold file makes bold text use the
// regular face drawn bold.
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
    // The face is shared by every size of its weight: use it before asking for another size.
    TTF_Font* Get(int pixelSize, bool bold);
    // How many faces are open (at most one for each weight).
    std::size_t OpenCount() const;

private:
    struct Face {
        FontPtr font;
        int pixelSize = 0;
    };
    TTF_Font* Open(int pixelSize, bool bold);

    FontFiles files_;
    bool ttfStarted_ = false;
    bool available_ = false;
    bool boldAvailable_ = false;
    // Regular, then bold.
    std::array<Face, 2> faces_;
};

}  // namespace quistel
