#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/sdl/CoverageMask.h"
#include "engine/sdl/LruCache.h"
#include "engine/sdl/SdlHandles.h"

namespace quistel {

// The corner coverage of rounded boxes as white textures of one renderer, alpha the coverage,
// drawn colour-modulated; one per corner shape, the least recently drawn going once their
// memory passes the budget. The fill layer is the texture's left half, the border layer (when
// there is one) its right half.
class CoverageMaskCache {
  public:
    static constexpr std::size_t kDefaultBudgetBytes = 32u * 1024u * 1024u;
    // Corners wider than this are drawn as geometry: their masks would be too big to keep.
    static constexpr int kMaxCorner = 256;

    struct Mask {
        TexturePtr texture;  // nullptr when it could not be made
        int blockWidth = 0;
        int blockHeight = 0;
        bool bordered = false;
    };

    explicit CoverageMaskCache(SDL_Renderer* renderer) : renderer_(renderer) {}

    // nullptr for a shape past kMaxCorner or when the texture cannot be made (logged once).
    const Mask* Get(const CoverageMask::Shape& shape);

    void Clear() { masks_.Clear(); }
    std::size_t Size() const { return masks_.Size(); }
    std::uint64_t MasksMade() const { return made_; }

  private:
    struct ShapeHash {
        std::size_t operator()(const CoverageMask::Shape& s) const;
    };

    SDL_Renderer* renderer_;
    LruCache<CoverageMask::Shape, Mask, ShapeHash> masks_{kDefaultBudgetBytes};
    std::uint64_t made_ = 0;
    bool reportedFailure_ = false;
};

}  // namespace quistel
