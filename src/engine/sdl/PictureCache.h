#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/sdl/SdlHandles.h"

namespace quistel {

// Pictures of the resource groups as textures of one renderer, loaded once per file. A
// picture that is missing or unreadable is remembered as such and logged once. The group of
// the picture store comes from memory, made again whenever its picture is replaced.
class PictureCache {
public:
    struct Picture {
        SDL_Texture* texture = nullptr;  // nullptr: missing, draw the placeholder
        int width = 0;
        int height = 0;
    };

    explicit PictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

    const Picture& Get(const std::string& group, const std::string& name);
    void Clear();
    std::uint64_t FilesLoaded() const { return loaded_; }

private:
    struct Made {
        std::uint64_t revision = 0;
        TexturePtr texture;
        Picture picture;
    };
    const Picture& FromStore(const std::string& name);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Made> fromStore_;
    // Resolved names, so drawing a picture each frame does not ask the file system again.
    std::unordered_map<std::string, Picture> byName_;
    std::unordered_map<std::string, TexturePtr> byFile_;
    std::uint64_t loaded_ = 0;
};

}  // namespace quistel
