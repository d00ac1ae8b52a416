/*
 * Opens the window and its SDL renderer, then turns SDL events and elapsed time into calls on the
 * shared Engine. Run drains the event queue through HandleEvent, and Frame then steps the engine,
 * collects its drawing in list_ and hands that to renderer_, which says whether there is anything
 * new to present. Mouse positions go from window units to output pixels, then through the
 * letterbox to the canvas. Construction stops at the first fatal failure and leaves renderer_
 * null, which is what Ok reports and Run and Frame check. pressed_ and finger_ carry a press from
 * one event to the next, while paused_ and quitNotified_ keep the engine from hearing the same
 * change twice.
 */
#include "engine/sdl/SdlApp.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>
#include <thread>

#include "engine/Clipboard.h"
#include "engine/Engine.h"
#include "engine/sdl/FramePacer.h"
#include "engine/sdl/SdlOffscreenRenderer.h"
#include "platform/Log.h"

namespace quistel {

namespace {

// The phase argument of PointerAt, shared by the mouse and finger events.
constexpr int kPointerDown = 0;
constexpr int kPointerMove = 1;
constexpr int kPointerUp = 2;

// Keys that edit or leave a field rather than type into it. Any other key gives nullopt and
// HandleKey drops it, because typed characters arrive separately as SDL_TEXTINPUT.
std::optional<EditKey> EditKeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE:
            return EditKey::Backspace;
        case SDLK_DELETE:
            return EditKey::Delete;
        case SDLK_LEFT:
            return EditKey::Left;
        case SDLK_RIGHT:
            return EditKey::Right;
        case SDLK_HOME:
            return EditKey::Home;
        case SDLK_END:
            return EditKey::End;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return EditKey::Enter;
        case SDLK_ESCAPE:
            return EditKey::Escape;
        default:
            return std::nullopt;
    }
}

}  // namespace

SdlApp::SdlApp() : SdlApp(Options{}) {}

SdlApp::SdlApp(Options options) : options_(std::move(options)) {
    // The IME draws its own candidate list (Chinese input needs it); full screen stays put when
    // another window takes the focus; scaled pictures are smoothed.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL reads this hint when a texture is created, so it has to be set before the first one is
    // made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Get().error("cannot start video: {}", SDL_GetError());
        return;
    }
    // Set only once the subsystem is up, so the destructor never quits one that did not start.
    videoStarted_ = true;

    // Portrait at the asked size, or smaller to fit the screen it opens on.
    int width = std::max(options_.width, 1), height = std::max(options_.height, 1);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // One factor for both sides keeps the shape, and the 1.0 keeps a large screen from
        // enlarging the window. With 540 by 960 asked and 1280 by 800 usable, the height allows
        // 720 / 960 = 0.75 and the width more than 2, so the window opens at 405 by 720.
        const double fit = std::min({1.0, usable.w * 0.9 / width, usable.h * 0.9 / height});
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
    }
    window_ =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        Log::Get().error("cannot open the window: {}", SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(window_, 90, 160);

    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (options_.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (sdlRenderer_ == nullptr) {
        Log::Get().warn("no accelerated renderer ({}); drawing in software", SDL_GetError());
        // The software renderer is made without the vsync flag, so Run's pacer is what holds the
        // frame rate here.
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (sdlRenderer_ == nullptr) {
        Log::Get().error("cannot make a renderer: {}", SDL_GetError());
        return;
    }
    SDL_RendererInfo info{};
    // Asks what the renderer really has, which can differ from the flags requested above.
    if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0) {
        const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        Log::Get().info("renderer {}{}", info.name != nullptr ? info.name : "?",
                        vsync ? " with vsync" : "");
    }

    // One font cache serves the measurer, the window's renderer and the off-screen renderer, so
    // text is laid out with the same fonts it is drawn with.
    fonts_ = std::make_shared<FontCache>(options_.fonts);
    measurer_ = std::make_shared<TtfTextMeasurer>(fonts_);
    TextMeasurer::Install(measurer_);
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, fonts_);
    OffscreenRenderer::Install(std::make_shared<SdlOffscreenRenderer>(fonts_));
    Clipboard::Install([](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
    // SDL starts with text input on; it is wanted only while an input field has the focus.
    SDL_StopTextInput();
}

// Also runs after a construction that stopped halfway, hence the null checks. The order matters:
// renderer_ goes before the SDL renderer it draws with, that goes before its window, and the video
// subsystem goes last.
SdlApp::~SdlApp() {
    if (textInput_) SDL_StopTextInput();
    Clipboard::Install(nullptr);
    OffscreenRenderer::Install(nullptr);
    renderer_.reset();
    if (sdlRenderer_ != nullptr) SDL_DestroyRenderer(sdlRenderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlApp::Run(const std::function<void(double dt)>& frame) {
    if (!Ok()) return;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto seconds = [frequency] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
    double last = seconds();
    // A renderer that says it waits for the screen may not (SDL's software one never does), so
    // the loop sleeps to each frame's deadline itself; presenting that does wait leaves it
    // nothing to sleep.
    FramePacer pacer(kFramePeriod);
    bool running = true;
    while (running && !Engine::Get().QuitRequested()) {
        // Input is drained in full before the frame, so the engine steps on the newest state. A
        // false from HandleEvent ends the draining at once and no further frame is run.
        SDL_Event event;
        while (running && SDL_PollEvent(&event)) running = HandleEvent(event);
        if (!running || Engine::Get().QuitRequested()) break;

        const double now = seconds();
        // After a stall of 2.5 s the step is 0.1 s. Because last takes the real time, the other
        // 2.4 s are dropped and not carried into later frames.
        const double dt = std::clamp(now - last, 0.0, kMaxFrameStep);
        last = now;
        if (frame) frame(dt);
        Frame(dt);

        if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0) {
            // Nothing shows: wait for the window to come back instead of spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            pacer.Restart();
        } else if (const double delay = pacer.Delay(seconds()); delay > 0) {
            // The delay was worked out from the clock as read after drawing, not from now, so the
            // time this frame's work took is not slept again.
            std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        }
    }
    // The game itself may have asked to end: components still hear about it once.
    if (!quitNotified_) {
        quitNotified_ = true;
        Engine::Get().NotifyQuit();
    }
}

// The engine steps and text input follows the focus before the Hidden check, so the game's state
// moves on even when nothing is drawn. When DrawChanged returns false nothing is presented and the
// screen keeps its last picture.
void SdlApp::Frame(double dt) {
    if (!Ok()) return;
    Engine& engine = Engine::Get();
    engine.Step(dt);
    UpdateTextInput();
    // Returning here leaves screenshotPending_ set, so a screenshot asked for while hidden is
    // taken from the first frame drawn afterwards.
    if (Hidden()) {
        // What was on the screen is gone; the first frame back draws in full.
        renderer_->ForgetLastFrame();
        return;
    }
    list_.Clear();
    engine.Render(list_);
    // A screenshot reads the frame back before it is presented, so it is always drawn.
    if (screenshotPending_) renderer_->ForgetLastFrame();
    if (!renderer_->DrawChanged(list_)) return;
    // Read back before presenting: after it the back buffer's content is undefined.
    if (screenshotPending_) SaveScreenshotNow();
    // The caller's function replaces SDL_RenderPresent and is not called in addition to it, so it
    // must present the frame itself if the frame is to be seen.
    if (options_.present)
        options_.present(sdlRenderer_);
    else
        SDL_RenderPresent(sdlRenderer_);
}

bool SdlApp::Hidden() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

// Only a quit or the closing of this window returns false. Events that are ignored or unknown
// return true, so they never end the loop.
bool SdlApp::HandleEvent(const SDL_Event& event) {
    Engine& engine = Engine::Get();
    switch (event.type) {
        case SDL_QUIT:
            if (!quitNotified_) {
                quitNotified_ = true;
                engine.NotifyQuit();
            }
            return false;
        case SDL_WINDOWEVENT:
            if (window_ != nullptr && event.window.windowID != SDL_GetWindowID(window_))
                return true;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    // SDL can follow the closing of the last window with SDL_QUIT, so both cases
                    // test the same flag and NotifyQuit runs once even if a caller passes both
                    // events on.
                    if (!quitNotified_) {
                        quitNotified_ = true;
                        engine.NotifyQuit();
                    }
                    return false;
                // Minimising a window can bring both of these events. SetPaused ignores the
                // second, so the engine is told of one pause.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    SetPaused(false);
                    if (renderer_) renderer_->ForgetLastFrame();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The window's pixels were lost or need showing again.
                    if (renderer_) renderer_->ForgetLastFrame();
                    break;
                default:
                    break;
            }
            return true;
        case SDL_RENDER_DEVICE_RESET:
            Log::Get().warn("the graphics device was reset; every picture is made again");
            if (renderer_) renderer_->DropTextures();
            return true;
        // Here only what was drawn into render targets is lost and ordinary textures stay valid,
        // so the backdrop is dropped but the pictures are kept. A device reset, above, loses the
        // textures too.
        case SDL_RENDER_TARGETS_RESET:
            if (renderer_) {
                renderer_->DropBackdrop();
                renderer_->ForgetLastFrame();
            }
            return true;
        case SDL_APP_DIDENTERBACKGROUND:
            SetPaused(true);
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch screens also send made-up mouse events; the finger events carry the touch.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return true;
            PointerAt(WindowToPixel(
                          {static_cast<float>(event.button.x), static_cast<float>(event.button.y)}),
                      event.type == SDL_MOUSEBUTTONDOWN ? kPointerDown : kPointerUp);
            return true;
        case SDL_MOUSEMOTION:
            // Movement counts only while the left button is held, so the engine gets drags but no
            // hovering.
            if (event.motion.which == SDL_TOUCH_MOUSEID ||
                (event.motion.state & SDL_BUTTON_LMASK) == 0)
                return true;
            PointerAt(WindowToPixel(
                          {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}),
                      kPointerMove);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window from 0 to 1, so they are
            // scaled by the output size directly and skip WindowToPixel. An x of 0.5 on an output
            // 1080 pixels wide is pixel 540.
            const auto letterbox = CurrentLetterbox();
            const Vec2 pixel{event.tfinger.x * static_cast<float>(letterbox.OutputWidth()),
                             event.tfinger.y * static_cast<float>(letterbox.OutputHeight())};
            // One finger drives the pointer; others are ignored until it lifts.
            if (event.type == SDL_FINGERDOWN) {
                // A held mouse button blocks a new finger as well, since both would drive the same
                // pointer.
                if (finger_ || pressed_) return true;
                // The finger is remembered only when its press landed on the canvas. One that
                // starts on a bar is never followed, and the next finger down can still take the
                // pointer.
                if (PointerAt(pixel, kPointerDown)) finger_ = event.tfinger.fingerId;
            } else if (finger_ && *finger_ == event.tfinger.fingerId) {
                PointerAt(pixel, event.type == SDL_FINGERUP ? kPointerUp : kPointerMove);
                if (event.type == SDL_FINGERUP) finger_.reset();
            }
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
            float lines = event.wheel.preciseY;
            // SDL reverses the sign for flipped ("natural") scrolling. Negating it gives the
            // engine one meaning of the sign whatever the system setting.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) lines = -lines;
            const auto canvas = CurrentLetterbox().ToCanvas(WindowToPixel(
                {static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)}));
            // ToCanvas gives nothing over the bars, so scrolling there is ignored. A purely
            // sideways scroll has zero lines and is dropped too.
            if (canvas && lines != 0) engine.ScrollWheel(*canvas, lines);
            return true;
        }
        case SDL_TEXTINPUT:
            engine.TextInput(event.text.text);
            return true;
        case SDL_TEXTEDITING:
            engine.TextEditing(event.edit.text);
            return true;
        case SDL_KEYDOWN:
            HandleKey(event.key);
            return true;
        default:
            return true;
    }
}

// The window's shortcuts are tested first and return, so Alt+Enter does not also reach the field
// as Enter. Key repeats are swallowed for the shortcuts, or holding F11 would flip the window back
// and forth, but they pass for editing keys, so a held Backspace goes on deleting.
void SdlApp::HandleKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    if (sym == SDLK_F11 || (enter && (key.keysym.mod & KMOD_ALT) != 0)) {
        if (key.repeat == 0) ToggleFullscreen();
        return;
    }
    if (sym == SDLK_F12) {
        if (key.repeat == 0) RequestScreenshot();
        return;
    }
    if (auto edit = EditKeyOf(sym)) Engine::Get().Key(*edit);
}

// A press must fall on the canvas, but a move or release is clamped to it, so a drag that slides
// onto the bars goes on and still ends with PointerUp.
bool SdlApp::PointerAt(Vec2 pixel, int phase) {
    const auto letterbox = CurrentLetterbox();
    Engine& engine = Engine::Get();
    if (phase == kPointerDown) {
        // A press on the bars is not a press on the game.
        const auto canvas = letterbox.ToCanvas(pixel);
        if (!canvas) return false;
        pressed_ = true;
        engine.PointerDown(*canvas);
        return true;
    }
    // Without an accepted press there is nothing to move or release, as when the button went down
    // on a bar and comes up over the game.
    if (!pressed_) return false;
    const Vec2 canvas = letterbox.ToCanvasClamped(pixel);
    if (phase == kPointerUp) {
        pressed_ = false;
        engine.PointerUp(canvas);
    } else {
        engine.PointerMove(canvas);
    }
    return true;
}

void SdlApp::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    Engine::Get().NotifyPause(paused);
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test also holds
// for the mode ToggleFullscreen sets.
bool SdlApp::Fullscreen() const {
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlApp::ToggleFullscreen() {
    if (window_ == nullptr) return;
    // The state is read from the window and not kept in a field, so a switch that failed cannot
    // leave the two out of step.
    const bool goFull = !Fullscreen();
    if (SDL_SetWindowFullscreen(window_,
                                goFull ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : Uint32{0}) != 0)
        Log::Get().warn("cannot switch full screen: {}", SDL_GetError());
    // The input field's place on the screen moved with the window.
    imeFor_ = nullptr;
}

Letterbox SdlApp::CurrentLetterbox() const {
    if (!renderer_) return Letterbox::Fit(0, 0);
    return renderer_->CurrentLetterbox();
}

Vec2 SdlApp::WindowToPixel(Vec2 window) const {
    if (window_ == nullptr || sdlRenderer_ == nullptr) return window;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh);
    // A window with no size would divide by zero below, so the position is returned as it came.
    // Normally, with a window 540 wide and an output of 1080, x = 100 becomes 200.
    if (ww <= 0 || wh <= 0) return window;
    return {window.x * static_cast<float>(ow) / static_cast<float>(ww),
            window.y * static_cast<float>(oh) / static_cast<float>(wh)};
}

// Runs once a frame after the engine's step, so it sees a focus changed by input or by the step
// itself. SDL's text input is started and stopped only when textInput_ shows a change.
void SdlApp::UpdateTextInput() {
    Component* focus = Engine::Get().Focus();
    if (focus == nullptr) {
        if (textInput_) SDL_StopTextInput();
        textInput_ = false;
        imeFor_ = nullptr;
        return;
    }
    if (!textInput_) {
        SDL_StartTextInput();
        textInput_ = true;
    }
    // imeFor_ is the field the rectangle was last set for. It is only compared, never followed,
    // and clearing it makes the place be worked out again.
    if (focus == imeFor_) return;
    imeFor_ = focus;
    // The IME's candidate list opens just under the field being typed into.
    Node& node = focus->GetNode();
    const Vec2 size = node.RectSize();
    const Affine2D map = node.WorldTransform();
    const auto letterbox = CurrentLetterbox();
    // The transform may turn or flip the field, so the box is taken around all four mapped
    // corners. The starting values lie far outside any screen, so the first corner replaces them.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 corner : {Vec2{0, 0}, Vec2{size.x, 0}, Vec2{0, size.y}, size}) {
        const Vec2 p = letterbox.ToPixel(map.Apply(corner));
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // SDL wants the rectangle in window units, while the letterbox gives output pixels. With a
    // window 540 wide and an output of 1080 the factor is 0.5, so pixel 400 becomes 200.
    const float toWindow =
        letterbox.OutputWidth() > 0
            ? static_cast<float>(ww) / static_cast<float>(letterbox.OutputWidth())
            : 1.0f;
    SDL_Rect rect{static_cast<int>(lo.x * toWindow), static_cast<int>(lo.y * toWindow),
                  std::max(1, static_cast<int>((hi.x - lo.x) * toWindow)),
                  std::max(1, static_cast<int>((hi.y - lo.y) * toWindow))};
    SDL_SetTextInputRect(&rect);
}

std::filesystem::path SdlApp::ScreenshotPath() const {
    const std::filesystem::path dir =
        options_.screenshotDir.empty() ? std::filesystem::path(".") : options_.screenshotDir;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Two presses in one second keep both pictures.
    std::filesystem::path path = dir / (std::string("screenshot-") + stamp + ".png");
    std::error_code ec;
    // The number is raised from 2 until a name is free, giving "-2", then "-3". An error while
    // checking makes exists return false, which ends the search, and a real problem then shows
    // when the file is written.
    for (int n = 2; std::filesystem::exists(path, ec); ++n)
        path = dir / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
    return path;
}

// Frame calls this between drawing and presenting, the only time the pixels read are sure to be
// this frame's. The request is cleared first, so a failure is logged once and not tried again on
// every frame.
void SdlApp::SaveScreenshotNow() {
    screenshotPending_ = false;
    const auto view = CurrentLetterbox().Viewport();
    if (view.w <= 0 || view.h <= 0) return;
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, view.w, view.h, 32, SDL_PIXELFORMAT_RGBA32));
    // Only the letterbox's viewport is read, so the bars are left out of the picture.
    const SDL_Rect rect{view.x, view.y, view.w, view.h};
    if (!surface || SDL_RenderReadPixels(sdlRenderer_, &rect, SDL_PIXELFORMAT_RGBA32,
                                         surface->pixels, surface->pitch) != 0) {
        Log::Get().error("screenshot failed: {}", SDL_GetError());
        return;
    }
    std::error_code ec;
    const std::filesystem::path dir =
        options_.screenshotDir.empty() ? std::filesystem::path(".") : options_.screenshotDir;
    // A failure here is not checked, because saving into a missing folder fails just below and is
    // logged there.
    std::filesystem::create_directories(dir, ec);
    const auto path = ScreenshotPath();
    // The picture is written under a temporary name and renamed once complete, so a failed write
    // leaves no broken file under the final name. Both failure paths remove the temporary file.
    auto temporary = path;
    temporary += ".tmp";
    if (IMG_SavePNG(surface.get(), temporary.c_str()) != 0) {
        Log::Get().error("screenshot failed: cannot write {}: {}", path.string(), IMG_GetError());
        std::filesystem::remove(temporary, ec);
        return;
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // Logged before the cleanup, because remove reuses ec and would overwrite the reason.
        Log::Get().error("screenshot failed: cannot write {}: {}", path.string(), ec.message());
        std::filesystem::remove(temporary, ec);
        return;
    }
    // Set only after the rename worked, so after a failure it still names the last picture that
    // was saved.
    lastScreenshot_ = path;
    Log::Get().info("screenshot saved: {}", path.string());
}

}  // namespace quistel
