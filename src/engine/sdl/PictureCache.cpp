#include "engine/sdl/PictureCache.h"

#include <SDL2/SDL_image.h>

#include "engine/ResourceLoader.h"
#include "engine/sdl/LogOnce.h"
#include "platform/Log.h"

namespace quistel {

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
        TexturePtr texture(renderer_ != nullptr ? IMG_LoadTexture(renderer_, path.c_str())
                                                : nullptr);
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
