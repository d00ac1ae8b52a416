#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/sdl/FeatherProfile.h"
#include "engine/sdl/LruCache.h"
#include "engine/sdl/SdlHandles.h"

namespace quistel {

// Feather profiles as white textures of one renderer, alpha the coverage, one per border shape
// (there are only a few hundred, and each is small).
class FeatherProfileCache {
  public:
    explicit FeatherProfileCache(SDL_Renderer* renderer) : renderer_(renderer) {}

    // nullptr when the texture cannot be made (logged once).
    SDL_Texture* Get(const FeatherProfile::Shape& shape);

    void Clear() { profiles_.Clear(); }
    std::uint64_t ProfilesMade() const { return made_; }

  private:
    struct ShapeHash {
        std::size_t operator()(const FeatherProfile::Shape& s) const {
            return static_cast<std::size_t>(s.borderSteps) * 1031u +
                   static_cast<std::size_t>(s.borderLevel);
        }
    };

    SDL_Renderer* renderer_;
    LruCache<FeatherProfile::Shape, TexturePtr, ShapeHash> profiles_{1024u * 1024u};
    std::uint64_t made_ = 0;
    bool reportedFailure_ = false;
};

}  // namespace quistel
