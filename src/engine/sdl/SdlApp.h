#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/DrawList.h"
#include "engine/sdl/FontCache.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/TtfTextMeasurer.h"

namespace quistel {

class Component;

// The game in a desktop window: a resizable portrait window, the engine's frame loop on real
// time, mouse and touch mapped onto the canvas, keyboard text for the focused input field,
// pause when the window is hidden, quit when it closes, F11 / Alt+Enter for full screen and F12
// for a screenshot into the data folder. While it lives it is also the game's off-screen
// renderer and its clipboard.
class SdlApp {
public:
    struct Options {
        std::string title = "Quistel";
        int width = 540;
        int height = 960;
        // Where F12 puts its screenshots.
        std::filesystem::path screenshotDir;
        FontFiles fonts;
        bool vsync = true;
        // How a drawn frame reaches the screen: SDL_RenderPresent, unless a caller watches.
        std::function<void(SDL_Renderer*)> present;
    };

    SdlApp();
    explicit SdlApp(Options options);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // False when no window could be opened (logged).
    bool Ok() const { return renderer_ != nullptr; }

    // Runs frames until the window closes or the game asks to quit. `frame` runs once a frame,
    // after input and before the engine steps, with the frame's time in seconds.
    void Run(const std::function<void(double dt)>& frame = {});

    // One frame without the loop's waiting: input already handled, the engine steps by dt and
    // draws; only a frame that differs from the one on the screen (or a screenshot) is
    // rasterised and presented, and nothing while the window is hidden or minimised.
    void Frame(double dt);
    // Passes one SDL event to the engine; false once the app should end.
    bool HandleEvent(const SDL_Event& event);

    bool Paused() const { return paused_; }
    bool Fullscreen() const;
    void ToggleFullscreen();
    bool TextInputActive() const { return textInput_; }
    // Asks for a screenshot of the next frame drawn; its path is logged and kept here.
    void RequestScreenshot() { screenshotPending_ = true; }
    const std::optional<std::filesystem::path>& LastScreenshot() const { return lastScreenshot_; }

    SDL_Window* Window() const { return window_; }
    SdlRenderer& Renderer() { return *renderer_; }
    // The letterbox of the window's current pixel size.
    Letterbox CurrentLetterbox() const;
    // A window position (SDL's mouse coordinates) as a pixel of the output, which differs on
    // HiDPI screens.
    Vec2 WindowToPixel(Vec2 window) const;

    // The longest step one frame may make: after a stall the game catches up gently.
    static constexpr double kMaxFrameStep = 0.1;
    static constexpr double kFramePeriod = 1.0 / 60;

private:
    void SetPaused(bool paused);
    void HandleKey(const SDL_KeyboardEvent& key);
    // Feeds one pointer phase (down, move, up) at an output pixel; false when a press fell on a
    // bar.
    bool PointerAt(Vec2 pixel, int phase);
    void UpdateTextInput();
    void SaveScreenshotNow();
    bool Hidden() const;
    std::filesystem::path ScreenshotPath() const;

    Options options_;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::shared_ptr<FontCache> fonts_;
    std::shared_ptr<TtfTextMeasurer> measurer_;
    std::unique_ptr<SdlRenderer> renderer_;
    DrawList list_;

    bool paused_ = false;
    bool quitNotified_ = false;
    bool pressed_ = false;
    std::optional<std::int64_t> finger_;
    bool textInput_ = false;
    const Component* imeFor_ = nullptr;
    bool screenshotPending_ = false;
    std::optional<std::filesystem::path> lastScreenshot_;
};

}  // namespace quistel
