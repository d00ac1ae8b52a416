#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/sdl/FontCache.h"
#include "engine/sdl/LruCache.h"
#include "engine/sdl/SdlHandles.h"

namespace quistel {

// Rendered lines of text as textures of one renderer, keyed by text, pixel size, weight and
// colour, so a screen that does not change costs no font work per frame. After each frame the
// cache keeps the lines that frame drew and, of the others, the most recently drawn up to one
// screen's worth of pixels, so lines just scrolled or faded out come back at no cost; within a
// frame the least recently drawn lines go once the textures' memory passes the budget.
class TextCache {
public:
    static constexpr std::size_t kDefaultBudgetBytes = 48u * 1024u * 1024u;

    struct Line {
        TexturePtr texture;  // nullptr when the line could not be rendered
        int width = 0;
        int height = 0;
        std::size_t bytes = 0;
        // The frame that drew it last.
        std::uint64_t frame = 0;
    };

    TextCache(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts);

    // The texture of one line in this colour (its alpha is left to the caller); nullptr for an
    // empty line or when the font is unavailable.
    const Line* Get(const std::string& text, int pixelSize, bool bold, Color color);

    // The frame is drawn: what it did not draw goes beyond a screen's worth of spare lines.
    void EndFrame();
    // What the last frame drew, and what is kept beside it.
    std::size_t DrawnBytes() const { return drawnLastFrame_; }
    std::size_t SpareBytes() const;

    void SetBudget(std::size_t bytes) { lines_.SetBudget(bytes); }
    void Clear() { lines_.Clear(); }
    std::size_t Size() const { return lines_.Size(); }
    std::size_t Bytes() const { return lines_.TotalCost(); }
    std::uint64_t TexturesCreated() const { return created_; }
    std::uint64_t Hits() const { return hits_; }
    std::size_t Evictions() const { return lines_.Evictions(); }

private:
    struct Key {
        std::string text;
        int pixelSize;
        bool bold;
        std::uint32_t rgb;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };

    SDL_Renderer* renderer_;
    std::shared_ptr<FontCache> fonts_;
    LruCache<Key, Line, KeyHash> lines_{kDefaultBudgetBytes};
    // Lines of the frame being drawn are counted once each.
    void MarkDrawn(Line& line);

    std::uint64_t created_ = 0;
    std::uint64_t hits_ = 0;
    std::uint64_t frame_ = 1;
    std::size_t drawn_ = 0;
    std::size_t drawnLastFrame_ = 0;
    bool reportedFailure_ = false;
};

}  // namespace quistel
