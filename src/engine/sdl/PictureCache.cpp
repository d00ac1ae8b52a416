#include "engine/sdl/PictureCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <vector>

#include "engine/PictureStore.h"
#include "engine/ResourceLoader.h"
#include "engine/sdl/LogOnce.h"
#include "platform/Log.h"

namespace quistel {

namespace {

// Fully transparent pixels take the colour of the art beside them (their alpha stays 0), so a
// filter that mixes them into the art's edge mixes in the art's own colour, not the black that
// image editors leave there. One pixel deep is all a two-by-two filter reaches. Only clear
// pixels change and they stay clear, so the art read around each is never one already changed
// and the picture is worked on in place.
void BleedIntoClearPixels(SDL_Surface* surface) {
    const int w = surface->w, h = surface->h;
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    const std::size_t stride = static_cast<std::size_t>(surface->pitch / 4);
    auto row = [&](int y) { return pixels + static_cast<std::size_t>(y) * stride; };
    // Rows with no art near them, as in the wide clear margins of a cut-out, are passed over.
    std::vector<bool> art(static_cast<std::size_t>(h), false);
    for (int y = 0; y < h; ++y) {
        const Uint32* line = row(y);
        for (int x = 0; x < w && !art[static_cast<std::size_t>(y)]; ++x)
            art[static_cast<std::size_t>(y)] = (line[x] >> 24) != 0;
    }
    for (int y = 0; y < h; ++y) {
        const int top = std::max(y - 1, 0), bottom = std::min(y + 1, h - 1);
        bool near = false;
        for (int ny = top; ny <= bottom; ++ny) near = near || art[static_cast<std::size_t>(ny)];
        if (!near) continue;
        Uint32* line = row(y);
        for (int x = 0; x < w; ++x) {
            if ((line[x] >> 24) != 0) continue;
            Uint32 r = 0, g = 0, b = 0, count = 0;
            for (int ny = top; ny <= bottom; ++ny) {
                const Uint32* other = row(ny);
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx) {
                    const Uint32 p = other[nx];
                    if ((p >> 24) == 0) continue;
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                    ++count;
                }
            }
            if (count > 0) line[x] = ((r / count) << 16) | ((g / count) << 8) | (b / count);
        }
    }
}

}  // namespace

const PictureCache::Picture& PictureCache::FromStore(const std::string& name) {
    const auto entry = PictureStore::Get().Find(name);
    Made& made = fromStore_[name];
    if (made.revision == entry.revision) return made.picture;
    made = Made{entry.revision, nullptr, {}};
    if (!entry.picture || entry.picture->Empty() || renderer_ == nullptr) return made.picture;
    const PixelPicture& pixels = *entry.picture;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(pixels.rgb.data()), pixels.width, pixels.height, 24,
        pixels.width * 3, SDL_PIXELFORMAT_RGB24));
    if (surface) made.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!made.texture) {
        Log::Get().warn("cannot show picture {}/{}: {}", PictureStore::kGroup, name, SDL_GetError());
        return made.picture;
    }
    SDL_SetTextureScaleMode(made.texture.get(), SDL_ScaleModeLinear);
    made.picture = Picture{made.texture.get(), pixels.width, pixels.height};
    return made.picture;
}

const PictureCache::Picture& PictureCache::Get(const std::string& group, const std::string& name) {
    if (group == PictureStore::kGroup) return FromStore(name);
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
    fromStore_.clear();
    byName_.clear();
    byFile_.clear();
}

}  // namespace quistel
