/*
 * Supplies pictures as textures, either from the in-memory store or from resource files. For
 * files, Get resolves the name to a path once, Load reads the path unless its texture is kept, and
 * the bytes are counted towards the current frame. EndFrame uses that count to decide how much to
 * keep and then starts a new one. Since the file cache has no effective budget of its own, nothing
 * is evicted in mid-frame, and the caller has to call EndFrame after each frame to bound memory.
 */
#include "engine/sdl/PictureCache.h"

#include <algorithm>

#include "engine/PictureStore.h"
#include "engine/ResourceLoader.h"
#include "engine/sdl/LogOnce.h"
#include "engine/sdl/PictureFile.h"
#include "platform/Log.h"

namespace quistel {

PictureCache::Picture PictureCache::FromStore(const std::string& name) {
    const auto entry = PictureStore::Get().Find(name);
    Made& made = fromStore_[name];
    // A new slot starts at revision 0, so a store entry at revision 0 yields the empty picture
    // straight away.
    if (made.revision == entry.revision) return made.picture;
    // The revision is recorded before the upload, so a failure is not retried until the picture is
    // replaced. This also frees the old texture, and pictures handed out earlier for this name
    // become stale.
    made = Made{entry.revision, nullptr, {}};
    if (!entry.picture || entry.picture->Empty() || renderer_ == nullptr) return made.picture;
    const PixelPicture& pixels = *entry.picture;
    // The surface borrows the store's pixels without copying them, so the entry must outlive it.
    // Rows are tightly packed, three bytes per pixel.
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
    // Files are kept by path, so names that resolve to the same file share one texture. Finding
    // one also marks it as most recently used, which EndFrame relies on.
    if (Loaded* known = byFile_.Find(path)) return known;
    PictureFile::Texture read;
    if (renderer_ != nullptr) read = PictureFile::Load(renderer_, path);
    TexturePtr texture = std::move(read.texture);
    if (!texture) {
        if (LogOnce::First("picture " + key))
            Log::Get().warn("cannot read picture {} ({}): {}", key, path, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    // Head pictures, icons and card art are mostly drawn smaller or larger than their files.
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    ++loaded_;
    Loaded file;
    file.picture.texture = texture.get();
    file.picture.opaque = read.opaque;
    SDL_QueryTexture(file.picture.texture, nullptr, nullptr, &file.picture.width,
                     &file.picture.height);
    // The cost is an estimate of four bytes per pixel, and zero if the query left the size unset.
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
    // A file drawn several times in a frame is counted once. Frames start at 1 and a fresh file
    // carries 0, so its first use is counted.
    if (file->frame != frame_) {
        file->frame = frame_;
        drawn_ += file->bytes;
    }
    return file->picture;
}

std::size_t PictureCache::SpareBytes() const {
    int w = 0, h = 0;
    if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return 0;
    // For a 1920 x 1080 output this is 6 * 1920 * 1080 * 4 = 49766400 bytes. The product is taken
    // in size_t, so it does not overflow int.
    return kSpareScreens * static_cast<std::size_t>(std::max(w, 0)) *
           static_cast<std::size_t>(std::max(h, 0)) * 4;
}

void PictureCache::EndFrame() {
    // The frame's files are the most recently used, so only older ones are dropped.
    byFile_.TrimTo(drawn_ + SpareBytes());
    drawnLastFrame_ = drawn_;
    drawn_ = 0;
    // A new number makes each kept file count again when it is next drawn.
    ++frame_;
}

// Every texture handed out so far becomes invalid. Remembered missing names go as well, so they
// are looked up afresh.
void PictureCache::Clear() {
    fromStore_.clear();
    byName_.clear();
    byFile_.Clear();
}

}  // namespace quistel
