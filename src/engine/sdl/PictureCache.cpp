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

bool EveryPixelOpaque(const SDL_Surface* surface) {
    for (int y = 0; y < surface->h; ++y) {
        const auto* line = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                           static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((line[x] >> 24) != 0xFF) return false;
    }
    return true;
}

}  // namespace

PictureCache::Picture PictureCache::FromStore(const std::string& name) {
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
    made.picture = Picture{made.texture.get(), pixels.width, pixels.height, true};
    return made.picture;
}

PictureCache::Loaded* PictureCache::Load(const std::string& key, const std::string& path) {
    if (Loaded* known = byFile_.Find(path)) return known;
    TexturePtr texture;
    bool opaque = false;
    if (renderer_ != nullptr) {
        SurfacePtr loaded(IMG_Load(path.c_str()));
        SurfacePtr argb(loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0)
                               : nullptr);
        // A panorama of the flat is 14 MB in each form: never three of them at once.
        loaded.reset();
        if (argb) {
            BleedIntoClearPixels(argb.get());
            opaque = EveryPixelOpaque(argb.get());
            texture.reset(SDL_CreateTextureFromSurface(renderer_, argb.get()));
        }
    }
    if (!texture) {
        if (LogOnce::First("picture " + key))
            Log::Get().warn("cannot read picture {} ({}): {}", key, path, IMG_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    // Head pictures, icons and card art are mostly drawn smaller or larger than their files.
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    ++loaded_;
    Loaded file;
    file.picture.texture = texture.get();
    file.picture.opaque = opaque;
    SDL_QueryTexture(file.picture.texture, nullptr, nullptr, &file.picture.width,
                     &file.picture.height);
    file.bytes = static_cast<std::size_t>(std::max(file.picture.width, 0)) *
                 static_cast<std::size_t>(std::max(file.picture.height, 0)) * 4;
    file.texture = std::move(texture);
    const std::size_t cost = file.bytes;
    return &byFile_.Insert(path, std::move(file), cost);
}

PictureCache::Picture PictureCache::Get(const std::string& group, const std::string& name) {
    if (group == PictureStore::kGroup) return FromStore(name);
    const std::string key = group + "/" + name;
    auto resolved = byName_.find(key);
    if (resolved == byName_.end()) {
        const auto file = ResourceLoader::Get().Find(group, name);
        if (!file && LogOnce::First("picture " + key)) Log::Get().warn("missing picture {}", key);
        resolved = byName_.emplace(key, file ? file->string() : std::string()).first;
    }
    if (resolved->second.empty()) return {};
    Loaded* file = Load(key, resolved->second);
    if (file == nullptr) {
        // Unreadable: drawn as missing from now on, not read again every frame.
        resolved->second.clear();
        return {};
    }
    if (file->frame != frame_) {
        file->frame = frame_;
        drawn_ += file->bytes;
    }
    return file->picture;
}

std::size_t PictureCache::SpareBytes() const {
    int w = 0, h = 0;
    if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return 0;
    return kSpareScreens * static_cast<std::size_t>(std::max(w, 0)) *
           static_cast<std::size_t>(std::max(h, 0)) * 4;
}

void PictureCache::EndFrame() {
    // The frame's files are the most recently used, so only older ones are dropped.
    byFile_.TrimTo(drawn_ + SpareBytes());
    drawnLastFrame_ = drawn_;
    drawn_ = 0;
    ++frame_;
}

void PictureCache::Clear() {
    fromStore_.clear();
    byName_.clear();
    byFile_.Clear();
}

}  // namespace quistel
