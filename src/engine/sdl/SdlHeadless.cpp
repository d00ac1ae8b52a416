/*
 * Builds a chain in memory: a surface, SDL's software renderer drawing into it, and the
 * SdlRenderer that turns draw lists into SDL calls. If a link cannot be made the constructor stops
 * early and renderer_ stays null, which the drawing calls check. Saving and reading pixels work
 * straight from the surface, so they show whatever was drawn last.
 */
#include "engine/sdl/SdlHeadless.h"

#include <SDL2/SDL_image.h>

#include <system_error>

#include "engine/sdl/SdlEnvironment.h"
#include "engine/sdl/SdlOffscreenRenderer.h"
#include "platform/Log.h"

namespace quistel {

SdlHeadless::SdlHeadless() : SdlHeadless(Options{}) {}

SdlHeadless::SdlHeadless(Options options) : options_(std::move(options)) {
    if (options_.dummyVideo || !SdlEnvironment::HasDisplay()) SdlEnvironment::PrepareHeadless();
    // Set before video starts, or SDL would take over the interrupt and terminate signals and turn
    // them into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The software renderer needs no video driver, so a failure here only costs the log line.
    videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!videoStarted_)
        Log::Get().warn("video start failed ({}); drawing without it", SDL_GetError());

    // The measurer and both renderers share this one font cache, so text is measured and drawn
    // with the same fonts.
    fonts_ = std::make_shared<FontCache>(options_.fonts);
    measurer_ = std::make_shared<TtfTextMeasurer>(fonts_);
    if (options_.installMeasurer) TextMeasurer::Install(measurer_);

    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32,
                                                  SDL_PIXELFORMAT_ARGB8888));
    if (!surface_) {
        Log::Get().error("cannot make a {}x{} picture: {}", options_.width, options_.height,
                         SDL_GetError());
        return;
    }
    sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_.get());
    if (sdlRenderer_ == nullptr) {
        Log::Get().error("cannot make the software renderer: {}", SDL_GetError());
        return;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, fonts_);
    renderer_->SetCanvasColor(options_.background);
    OffscreenRenderer::Install(std::make_shared<SdlOffscreenRenderer>(fonts_));
}

SdlHeadless::~SdlHeadless() {
    // renderer_ exists only if the constructor got as far as installing the off-screen renderer,
    // so an object that failed halfway does not remove someone else's.
    if (renderer_) OffscreenRenderer::Install(nullptr);
    // Textures belong to the SDL renderer: drop them before it goes.
    renderer_.reset();
    if (sdlRenderer_ != nullptr) SDL_DestroyRenderer(sdlRenderer_);
    surface_.reset();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlHeadless::Render(const DrawList& list) {
    if (!renderer_) return;
    renderer_->Draw(list);
    // SDL queues drawing commands; presenting carries them out, so the surface holds the finished
    // picture when it is read.
    SDL_RenderPresent(sdlRenderer_);
}

bool SdlHeadless::SaveScreenshot(const DrawList& list, const std::filesystem::path& path) {
    if (!renderer_) {
        Log::Get().error("screenshot {} not taken: no renderer", path.string());
        return false;
    }
    Render(list);
    return SavePng(path);
}

bool SdlHeadless::SavePng(const std::filesystem::path& path) const {
    if (!surface_) return false;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    auto temporary = path;
    // "shot.png" is first written as "shot.png.tmp" in the same folder, so the rename stays within
    // one file system.
    temporary += ".tmp";
    if (IMG_SavePNG(surface_.get(), temporary.c_str()) != 0) {
        Log::Get().error("cannot write screenshot {}: {}", path.string(), IMG_GetError());
        std::filesystem::remove(temporary, ec);
        return false;
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        Log::Get().error("cannot write screenshot {}: {}", path.string(), ec.message());
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

Color SdlHeadless::PixelAt(int x, int y) const {
    // Outside the picture, or without one, the answer is transparent black. Here y counts rows
    // down from the top.
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    // Rows are pitch bytes apart, which may be more than four bytes times the width.
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    Uint32 pixel = 0;
    SDL_memcpy(&pixel, row + x * 4, 4);
    Color c;
    SDL_GetRGBA(pixel, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

}  // namespace quistel
