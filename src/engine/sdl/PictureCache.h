#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/sdl/LruCache.h"
#include "engine/sdl/SdlHandles.h"

namespace quistel {

// Pictures of the resource groups as textures of one renderer, loaded once per file and kept
// while they are drawn: after each frame the files that frame drew stay and, of the others,
// the most recently drawn up to a few screens' worth of pixels (a window's pictures stay for
// the next time it opens, not every picture the game ever showed). A picture that is missing
// or unreadable is remembered as such and logged once. The group of the picture store comes
// from memory, made again whenever its picture is replaced.
class PictureCache {
public:
    // How many screens' worth of pictures not drawn in the last frame are kept: enough for the
    // flat's panorama (2880 x 1280) to wait under a window or a chat, so closing one does not
    // read it again.
    static constexpr std::size_t kSpareScreens = 6;

    struct Picture {
        SDL_Texture* texture = nullptr;  // nullptr: missing, draw the placeholder
        int width = 0;
        int height = 0;
        // No pixel is see-through: drawn at full strength it hides whatever lies under it.
        bool opaque = false;
    };

    explicit PictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

    // The picture, good until the end of the frame.
    Picture Get(const std::string& group, const std::string& name);
    // The frame is drawn: the files it did not draw go beyond the spare screens' worth.
    void EndFrame();
    void Clear();
    std::uint64_t FilesLoaded() const { return loaded_; }
    // What the loaded files take, what the last frame drew of them, and what is kept beside.
    std::size_t Bytes() const { return byFile_.TotalCost(); }
    std::size_t DrawnBytes() const { return drawnLastFrame_; }
    std::size_t SpareBytes() const;

private:
    struct Made {
        std::uint64_t revision = 0;
        TexturePtr texture;
        Picture picture;
    };
    struct Loaded {
        TexturePtr texture;
        Picture picture;
        std::size_t bytes = 0;
        // The frame that drew it last.
        std::uint64_t frame = 0;
    };
    Picture FromStore(const std::string& name);
    // The file's texture, loaded now when it is not kept; nullptr when it cannot be read.
    Loaded* Load(const std::string& key, const std::string& path);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Made> fromStore_;
    // Resolved names, so drawing a picture each frame does not ask the file system again: the
    // file's path, or "" for a picture that is missing or unreadable.
    std::unordered_map<std::string, std::string> byName_;
    // Bounded by the frames, not by a budget.
    LruCache<std::string, Loaded> byFile_{static_cast<std::size_t>(-1)};
    std::uint64_t loaded_ = 0;
    std::uint64_t frame_ = 1;
    std::size_t drawn_ = 0;
    std::size_t drawnLastFrame_ = 0;
};

}  // namespace quistel
