#pragma once

#include <string>

#include "engine/sdl/SdlHandles.h"

namespace quistel {

// A picture file as a texture of one renderer in ARGB8888, the colour of its art carried into
// the fully clear pixels beside it. An 8-bit RGB or RGBA PNG (every picture the game ships) is
// read a strip of rows at a time straight into the texture, so the flat's 14 MB panorama never
// has a second full-size copy beside its texture; any other file goes through SDL_image.
class PictureFile {
public:
    static constexpr int kStripRows = 64;

    struct Texture {
        TexturePtr texture;  // nullptr when the file cannot be read (SDL_GetError says why)
        // No pixel is see-through.
        bool opaque = false;
    };

    static Texture Load(SDL_Renderer* renderer, const std::string& path, int stripRows = kStripRows);
};

}  // namespace quistel
