#pragma once

#include <filesystem>
#include <memory>

#include "engine/DrawList.h"
#include "engine/sdl/FontCache.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/TtfTextMeasurer.h"

namespace quistel {

// Draws the screen into memory with SDL's software renderer: screenshots, tests and the
// scripted driver, with or without a display. While it lives it is also the game's
// off-screen renderer.
class SdlHeadless {
public:
    struct Options {
        int width = 720;
        int height = 1280;
        // Video goes to the dummy driver (it must when there is no display); off when a window
        // of the same process already uses the real one.
        bool dummyVideo = true;
        // Makes the real font's measurer the one the engine lays text out with.
        bool installMeasurer = true;
        Color background{0, 0, 0, 255};
        FontFiles fonts;
    };

    SdlHeadless();
    explicit SdlHeadless(Options options);
    ~SdlHeadless();
    SdlHeadless(const SdlHeadless&) = delete;
    SdlHeadless& operator=(const SdlHeadless&) = delete;

    // False when the surface or the software renderer could not be made (logged).
    bool Ok() const { return renderer_ != nullptr; }

    // Draws the list into the surface.
    void Render(const DrawList& list);
    // Draws the list and writes the picture as a PNG (through a temporary file, so a failed
    // write leaves any earlier picture whole); false with a log line when it fails.
    bool SaveScreenshot(const DrawList& list, const std::filesystem::path& path);
    // Writes what was drawn last.
    bool SavePng(const std::filesystem::path& path) const;

    // The colour of one pixel of the last picture, for tests.
    Color PixelAt(int x, int y) const;
    SDL_Surface* Surface() const { return surface_.get(); }
    SdlRenderer& Renderer() { return *renderer_; }
    const std::shared_ptr<TtfTextMeasurer>& Measurer() const { return measurer_; }

private:
    Options options_;
    bool videoStarted_ = false;
    SurfacePtr surface_;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::shared_ptr<FontCache> fonts_;
    std::shared_ptr<TtfTextMeasurer> measurer_;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace quistel
