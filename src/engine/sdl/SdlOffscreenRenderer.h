#pragma once

#include <memory>

#include "engine/OffscreenRenderer.h"
#include "engine/sdl/FontCache.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SdlRenderer.h"

namespace quistel {

// Draws into a picture in memory with SDL's software renderer, whatever the screen uses, so
// it works headless as well as in a window. The drawing surface and its textures are kept for
// the next picture of the same size.
class SdlOffscreenRenderer : public OffscreenRenderer {
  public:
    explicit SdlOffscreenRenderer(std::shared_ptr<FontCache> fonts);
    ~SdlOffscreenRenderer() override;
    SdlOffscreenRenderer(const SdlOffscreenRenderer&) = delete;
    SdlOffscreenRenderer& operator=(const SdlOffscreenRenderer&) = delete;

    std::optional<PixelPicture> Render(const DrawList& list, int width, int height) override;
    std::optional<std::string> EncodePng(const PixelPicture& picture) override;

  private:
    bool Prepare(int width, int height);
    void Release();

    std::shared_ptr<FontCache> fonts_;
    SurfacePtr surface_;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace quistel
