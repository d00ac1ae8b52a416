#include "engine/sdl/PictureCache.h"

#include <SDL2/SDL_image.h>

#include <vector>

#include "engine/ResourceLoader.h"
#include "engine/sdl/LogOnce.h"
#include "platform/Log.h"

namespace quistel {

namespace {

// Fully transparent pixels take the colour of the art beside them (their alpha stays 0), so a
// filter that mixes them into the art's edge mixes in the art's own colour, not the black that
// image editors leave there. One pixel deep is all a two-by-two filter reaches.
void BleedIntoClearPixels(SDL_Surface* surface) {
    const int w = surface->w, h = surface->h;
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    const int stride = surface->pitch / 4;
    const std::vector<Uint32> original(pixels, pixels + static_cast<std::size_t>(stride) * h);
    auto at = [&](int x, int y) {
        return original[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                        static_cast<std::size_t>(x)];
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((at(x, y) >> 24) != 0) continue;
            Uint32 r = 0, g = 0, b = 0, count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const Uint32 p = at(nx, ny);
                    if ((p >> 24) == 0) continue;
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                    ++count;
                }
            }
            if (count > 0)
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                       static_cast<std::size_t>(x)] =
                    ((r / count) << 16) | ((g / count) << 8) | (b / count);
        }
    }
}

}  // namespace

const PictureCache::Picture& PictureCache::Get(const std::string& group, const std::string& name) {
    const std::string key = group + "/" + name;
    if (auto it = byName_.find(key); it != byName_.end()) return it->second;
    Picture picture;
    const auto file = ResourceLoader::Get().Find(group, name);
    if (!file) {
        if (LogOnce::First("picture " + key)) Log::Get().warn("missing picture {}", key);
        return byName_.emplace(key, picture).first->second;
    }
    const std::string path = file->string();
    auto known = byFile_.find(path);
    if (known == byFile_.end()) {
        TexturePtr texture;
        if (renderer_ != nullptr) {
            SurfacePtr loaded(IMG_Load(path.c_str()));
            SurfacePtr argb(
                loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0)
                       : nullptr);
            if (argb) {
                BleedIntoClearPixels(argb.get());
                texture.reset(SDL_CreateTextureFromSurface(renderer_, argb.get()));
            }
        }
        if (!texture) {
            if (LogOnce::First("picture " + key))
                Log::Get().warn("cannot read picture {} ({}): {}", key, path, IMG_GetError());
            return byName_.emplace(key, picture).first->second;
        }
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        // Head pictures, icons and card art are mostly drawn smaller or larger than their files.
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
        ++loaded_;
        known = byFile_.emplace(path, std::move(texture)).first;
    }
    picture.texture = known->second.get();
    SDL_QueryTexture(picture.texture, nullptr, nullptr, &picture.width, &picture.height);
    return byName_.emplace(key, picture).first->second;
}

void PictureCache::Clear() {
    byName_.clear();
    byFile_.clear();
}

}  // namespace quistel
