/*
 * Builds white textures whose alpha is the coverage of a rounded box's corners, and keeps them by
 * shape. Get refuses shapes outside its limits, then looks in the cache, and only on a miss
 * computes a CoverageMask, packs its layers side by side and uploads them. A failed upload is
 * stored as an entry without a texture, which both the lookup and the insertion turn into nullptr.
 * The pointer handed out points into the cache, so a later Get that evicts the entry, or Clear,
 * ends its life.
 */
#include "engine/sdl/CoverageMaskCache.h"

#include <vector>

#include "platform/Log.h"

namespace quistel {

std::size_t CoverageMaskCache::ShapeHash::operator()(const CoverageMask::Shape& s) const {
    std::size_t h = 1469598103934665603ull;
    // Multiplying after each value makes the order count, so corners of 8 x 4 and 4 x 8 do not
    // cancel into one hash.
    for (int v : {s.cornerX, s.cornerY, s.borderX, s.borderY, s.borderLevel})
        h = (h ^ static_cast<std::size_t>(static_cast<unsigned>(v))) * 1099511628211ull;
    return h;
}

const CoverageMaskCache::Mask* CoverageMaskCache::Get(const CoverageMask::Shape& shape) {
    if (renderer_ == nullptr || shape.cornerX <= 0 || shape.cornerY <= 0 || shape.borderX < 0 ||
        shape.borderY < 0 || shape.cornerX > kMaxCorner || shape.cornerY > kMaxCorner ||
        shape.borderX > kMaxCorner || shape.borderY > kMaxCorner)
        return nullptr;
    if (Mask* known = masks_.Find(shape)) return known->texture ? known : nullptr;

    const CoverageMask mask(shape);
    Mask made;
    made.blockWidth = mask.BlockWidth();
    made.blockHeight = mask.BlockHeight();
    made.bordered = mask.Bordered();
    const int layerWidth = 2 * made.blockWidth, height = 2 * made.blockHeight;
    const int width = layerWidth * (made.bordered ? 2 : 1);
    std::vector<Uint32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < layerWidth; ++x) {
            const std::size_t from = static_cast<std::size_t>(y * layerWidth + x);
            // With a block width of 10 and a border, a layer is 20 wide and the texture 40: texel
            // (3, 2) is read at 43, its fill written at 83 and its border at 103.
            const std::size_t to = static_cast<std::size_t>(y * width + x);
            pixels[to] = (Uint32{mask.Fill()[from]} << 24) | 0xFFFFFFu;
            if (made.bordered)
                pixels[to + static_cast<std::size_t>(layerWidth)] =
                    (Uint32{mask.Border()[from]} << 24) | 0xFFFFFFu;
        }
    }
    made.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, width, height));
    if (made.texture &&
        SDL_UpdateTexture(made.texture.get(), nullptr, pixels.data(), width * 4) == 0) {
        SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);
        ++made_;
    } else {
        // A texture that was created but could not be filled is dropped as well, as its texels
        // would be undefined.
        made.texture.reset();
        if (!reportedFailure_) {
            reportedFailure_ = true;
            Log::Get().warn("cannot make a {}x{} corner mask: {}", width, height, SDL_GetError());
        }
    }
    // A mask that failed is remembered too, so it is not tried again every frame.
    const std::size_t cost = made.texture ? pixels.size() * 4 : 64;
    // A failure is charged a flat 64 bytes, so remembered failures also count towards the budget.
    // Insert never evicts the entry it has just added, so the reference holds here.
    Mask& stored = masks_.Insert(shape, std::move(made), cost);
    return stored.texture ? &stored : nullptr;
}

}  // namespace quistel
