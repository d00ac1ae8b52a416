#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <memory>

namespace quistel {

// Owning handles for the SDL objects the backend keeps, so a cache that drops an entry frees
// the texture or font with it.
struct SdlTextureDeleter {
    void operator()(SDL_Texture* texture) const {
        if (texture != nullptr) SDL_DestroyTexture(texture);
    }
};
struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* surface) const {
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
};
struct TtfFontDeleter {
    void operator()(TTF_Font* font) const {
        if (font != nullptr) TTF_CloseFont(font);
    }
};

using TexturePtr = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, TtfFontDeleter>;

}  // namespace quistel
