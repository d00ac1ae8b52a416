/*
 * Uploads a FeatherProfile as a white texture with coverage in alpha, once per border shape, and
 * hands out the cached texture afterwards. The cache owns the texture, so the raw pointer is good
 * only until its entry is evicted or cleared.
 */
#include "engine/sdl/FeatherProfileCache.h"

#include <vector>

#include "platform/Log.h"

namespace quistel {

SDL_Texture* FeatherProfileCache::Get(const FeatherProfile::Shape& shape) {
    if (renderer_ == nullptr) return nullptr;
    // A known shape may hold a null texture from a failed attempt; it is returned as it is,
    // without another try.
    if (TexturePtr* known = profiles_.Find(shape)) return known->get();

    const FeatherProfile profile(shape);
    std::vector<Uint32> pixels(profile.Texels().size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (Uint32{profile.Texels()[i]} << 24) | 0xFFFFFFu;
    TexturePtr texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, FeatherProfile::kWidth,
                                         FeatherProfile::kRows));
    if (texture &&
        SDL_UpdateTexture(texture.get(), nullptr, pixels.data(), FeatherProfile::kWidth * 4) == 0) {
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        // Smooth along a row; every strip samples the middle of its own row, so rows do not
        // bleed into each other.
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
        ++made_;
    } else {
        texture.reset();
        if (!reportedFailure_) {
            reportedFailure_ = true;
            Log::Get().warn("cannot make a feather texture: {}", SDL_GetError());
        }
    }
    // Each entry costs 256 * 3 * 4 = 3072 bytes, failed ones included, so the 1 MiB budget holds
    // 341 shapes.
    const std::size_t cost = pixels.size() * 4;
    return profiles_.Insert(shape, std::move(texture), cost).get();
}

}  // namespace quistel
