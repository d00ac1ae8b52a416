/*
 * Drives a whole SdlApp on a headless SDL: most tests build SDL events by hand, pass them to
 * HandleEvent, step the app with Frame, and read the results from a Probe component stretched over
 * the scene. Pointer and key events reach the probe at once, while drawing, presenting and
 * screenshots need a frame after them. The engine is global, so the fixture resets it around each
 * test, and a counting present hook tells presented frames from skipped ones. The last two tests
 * use Run, with its real clock and event loop.
 */
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlEnvironment.h"
#include "platform/Log.h"
#include "sdl/SdlTestSupport.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

// Catches the pointer over its node and writes down everything the app passes on.
class Probe : public Component {
public:
    bool CatchesPointer() const override { return true; }
    bool OnTap() override {
        ++taps;
        return true;
    }
    bool WantsDrag() const override { return true; }
    void OnPointerDown(Vec2 p) override { downs.push_back(p); }
    void OnDrag(Vec2 p, Vec2) override { drags.push_back(p); }
    void OnDragEnd(Vec2 p, Vec2) override { dragEnds.push_back(p); }
    bool OnScrollWheel(float lines) override {
        wheel.push_back(lines);
        return true;
    }
    void OnTextInput(const std::string& t) override { text += t; }
    void OnTextEditing(const std::string& t) override { composition = t; }
    void OnKey(int key) override { keys.push_back(static_cast<EditKey>(key)); }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void OnApplicationQuit() override { ++quits; }

    int taps = 0;
    std::vector<Vec2> downs, drags, dragEnds;
    std::vector<float> wheel;
    std::string text, composition;
    std::vector<EditKey> keys;
    std::vector<bool> pauses;
    int quits = 0;
};

class SdlAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        SdlEnvironment::PrepareHeadless();
        // Node's graveyard must exist before the engine does, so it is destroyed after the engine
        // at exit (the engine's destructor still buries its roots there).
        Node::FlushDestroyed();
        // A fresh engine starts its frame count at zero, which the tests that compare FrameCount
        // with exact numbers rely on.
        Engine::Reset();
        shots = test::MakeTempDir("quistel-sdl-app");
        SdlApp::Options options;
        options.screenshotDir = shots / "shots";
        options.vsync = false;
        options.present = [this](SDL_Renderer* renderer) {
            ++presents;
            SDL_RenderPresent(renderer);
        };
        app = std::make_unique<SdlApp>(options);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies may use app
        // and probe unchecked; TearDown still runs.
        ASSERT_TRUE(app->Ok());
        auto* node = Engine::Get().SceneRoot().AddChild("Probe");
        // Anchors at opposite corners with no extra size stretch the node over its parent, so a
        // press anywhere on the canvas meets the probe.
        node->anchorMin = {0, 0};
        node->anchorMax = {1, 1};
        node->size = {0, 0};
        probe = node->AddComponent<Probe>();
    }
    void TearDown() override {
        // The app goes while the engine and its scene still stand; the reset then takes the scene,
        // and probe with it.
        app.reset();
        Engine::Reset();
        std::error_code ec;
        std::filesystem::remove_all(shots, ec);
    }

    // The window position (SDL mouse coordinates) over a canvas point.
    Vec2 WindowAt(Vec2 canvas) const {
        // ToPixel gives output pixels, while SDL reports the mouse in window units, which differ
        // on a HiDPI screen. With a 540 wide window and a 1080 wide output, canvas x 100 is pixel
        // 150 and window x 75.
        const Vec2 pixel = app->CurrentLetterbox().ToPixel(canvas);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(app->Window(), &ww, &wh);
        return {pixel.x * static_cast<float>(ww) /
                    static_cast<float>(app->CurrentLetterbox().OutputWidth()),
                pixel.y * static_cast<float>(wh) /
                    static_cast<float>(app->CurrentLetterbox().OutputHeight())};
    }
    // Sends one mouse event straight to the app. For motion, button says what is held: the left
    // button sets its mask, and another value means nothing is held.
    bool Mouse(Uint32 type, Vec2 window, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.state = button == SDL_BUTTON_LEFT ? SDL_BUTTON_LMASK : 0;
            e.motion.x = static_cast<Sint32>(window.x);
            e.motion.y = static_cast<Sint32>(window.y);
        } else {
            e.button.which = which;
            e.button.button = button;
            e.button.x = static_cast<Sint32>(window.x);
            e.button.y = static_cast<Sint32>(window.y);
        }
        return app->HandleEvent(e);
    }
    // Returns what HandleEvent does: true to go on, false once the app is to close.
    bool Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(app->Window());
        e.window.event = what;
        return app->HandleEvent(e);
    }
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        app->HandleEvent(e);
    }
    void Frame() { app->Frame(1.0 / 60); }
    // A window position is cut to whole units, so a point may come back about a pixel off.
    // Dividing 1.5 pixels by the scale gives canvas units: 2 at a scale of 0.75.
    float Tolerance() const { return 1.5f / app->CurrentLetterbox().Scale(); }

    std::filesystem::path shots;
    std::unique_ptr<SdlApp> app;
    Probe* probe = nullptr;
    int presents = 0;
};

// One line of text, as a label draws it.
class Caption : public Component {
public:
    // The text goes into the command, so a changed text makes a different draw list; the
    // presenting tests use that to alter a frame.
    void Draw(DrawList& list) const override {
        auto cmd = list.Prepare(DrawCommand::Kind::Text, GetNode().RectSize(), {40, 40, 40, 255});
        cmd.lines = {text};
        list.Add(std::move(cmd));
    }
    std::string text = "金币 100";
};

TEST_F(SdlAppTest, OpensAPortraitWindowThatFitsTheScreen) {
    int w = 0, h = 0;
    SDL_GetWindowSize(app->Window(), &w, &h);
    // 540 by 960 has the canvas's own shape, 720 by 1280; the tolerance leaves room for whole
    // pixels when a smaller screen shrinks the window.
    EXPECT_NEAR(static_cast<double>(w) / h, 540.0 / 960.0, 0.01);
    EXPECT_LE(h, 960);
    EXPECT_STREQ(SDL_GetWindowTitle(app->Window()), "Quistel");
    EXPECT_TRUE((SDL_GetWindowFlags(app->Window()) & SDL_WINDOW_RESIZABLE) != 0);
    EXPECT_FALSE(app->TextInputActive());
}

TEST_F(SdlAppTest, MouseMapsThroughTheLetterboxToTheCanvas) {
    Frame();
    const Vec2 target{100, 200};
    Mouse(SDL_MOUSEBUTTONDOWN, WindowAt(target));
    ASSERT_EQ(probe->downs.size(), 1u);
    EXPECT_NEAR(probe->downs[0].x, target.x, Tolerance());
    EXPECT_NEAR(probe->downs[0].y, target.y, Tolerance());
    Mouse(SDL_MOUSEBUTTONUP, WindowAt(target));
    EXPECT_EQ(probe->taps, 1);

    // A drag moves with the pointer; motion without the button held is no drag.
    Mouse(SDL_MOUSEBUTTONDOWN, WindowAt({300, 600}));
    Mouse(SDL_MOUSEMOTION, WindowAt({300, 700}));
    Mouse(SDL_MOUSEMOTION, WindowAt({300, 800}));
    Mouse(SDL_MOUSEBUTTONUP, WindowAt({300, 800}));
    ASSERT_FALSE(probe->drags.empty());
    EXPECT_NEAR(probe->drags.back().y, 800, Tolerance());
    ASSERT_EQ(probe->dragEnds.size(), 1u);
    // Still the tap from before: a release after a drag is not a tap.
    EXPECT_EQ(probe->taps, 1);
    // Were this taken for a drag, the last y would be 500.
    Mouse(SDL_MOUSEMOTION, WindowAt({300, 500}), 0);
    EXPECT_NEAR(probe->drags.back().y, 800, Tolerance());

    // Only the left button, and not the mouse events SDL makes up from touches.
    Mouse(SDL_MOUSEBUTTONDOWN, WindowAt(target), SDL_BUTTON_RIGHT);
    Mouse(SDL_MOUSEBUTTONDOWN, WindowAt(target), SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    EXPECT_EQ(probe->downs.size(), 2u);
}

TEST_F(SdlAppTest, PressesOnTheBarsAreIgnored) {
    SDL_SetWindowSize(app->Window(), 600, 300);
    Frame();
    const auto box = app->CurrentLetterbox();
    // At 600 by 300 the scale is 300 / 1280, the view about 169 wide and the left bar about 216.
    // The assertion makes sure that x 5 and x 2 below really lie in the bar.
    ASSERT_GT(box.OffsetX(), 10);
    // In the left bar: nothing; on the canvas: a press.
    Mouse(SDL_MOUSEBUTTONDOWN, {5, 150});
    Mouse(SDL_MOUSEBUTTONUP, {5, 150});
    EXPECT_TRUE(probe->downs.empty());
    EXPECT_EQ(probe->taps, 0);
    Mouse(SDL_MOUSEBUTTONDOWN, WindowAt({360, 640}));
    ASSERT_EQ(probe->downs.size(), 1u);
    EXPECT_NEAR(probe->downs[0].x, 360, Tolerance());
    // A drag that leaves the canvas ends at its edge.
    Mouse(SDL_MOUSEMOTION, WindowAt({360, 700}));
    // Once a drag has begun on the canvas, a bar no longer rejects the pointer: its position is
    // clamped, here to x 0.
    Mouse(SDL_MOUSEMOTION, {2, 150});
    Mouse(SDL_MOUSEBUTTONUP, {2, 150});
    ASSERT_EQ(probe->dragEnds.size(), 1u);
    EXPECT_FLOAT_EQ(probe->dragEnds[0].x, 0);
}

TEST_F(SdlAppTest, OneFingerDrivesThePointer) {
    Frame();
    const auto box = app->CurrentLetterbox();
    auto finger = [&](Uint32 type, SDL_FingerID id, Vec2 canvas) {
        const Vec2 pixel = box.ToPixel(canvas);
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        // SDL gives finger positions as fractions of the window, 0 to 1, so pixels are divided by
        // the output size.
        e.tfinger.x = pixel.x / static_cast<float>(box.OutputWidth());
        e.tfinger.y = pixel.y / static_cast<float>(box.OutputHeight());
        app->HandleEvent(e);
    };
    finger(SDL_FINGERDOWN, 7, {500, 300});
    finger(SDL_FINGERDOWN, 8, {100, 100});  // a second finger is ignored
    finger(SDL_FINGERUP, 8, {100, 100});
    ASSERT_EQ(probe->downs.size(), 1u);
    EXPECT_NEAR(probe->downs[0].x, 500, Tolerance());
    EXPECT_NEAR(probe->downs[0].y, 300, Tolerance());
    // Finger 8 going up must not end the press that finger 7 still holds.
    EXPECT_EQ(probe->taps, 0);
    finger(SDL_FINGERUP, 7, {500, 300});
    EXPECT_EQ(probe->taps, 1);
}

TEST_F(SdlAppTest, WheelScrollsWhatIsUnderThePointer) {
    Frame();
    const Vec2 at = WindowAt({360, 640});
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    e.wheel.preciseY = 2;
    e.wheel.mouseX = static_cast<Sint32>(at.x);
    e.wheel.mouseY = static_cast<Sint32>(at.y);
    app->HandleEvent(e);
    // A flipped wheel reports its amounts with the sign turned, so the same 2 must reach the
    // component as -2.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    app->HandleEvent(e);
    ASSERT_EQ(probe->wheel.size(), 2u);
    EXPECT_FLOAT_EQ(probe->wheel[0], 2);
    EXPECT_FLOAT_EQ(probe->wheel[1], -2);
}

TEST_F(SdlAppTest, PauseIsNotifiedOnlyWhenItChanges) {
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    // Losing focus has already paused the app, so minimizing adds no second notice; restoring and
    // regaining focus likewise give one resume between them.
    Window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(app->Paused());
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(app->Paused());
    Window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(probe->quits, 0);
}

TEST_F(SdlAppTest, ClosingTheWindowQuitsOnce) {
    EXPECT_TRUE(Window(SDL_WINDOWEVENT_SHOWN));
    EXPECT_FALSE(Window(SDL_WINDOWEVENT_CLOSE));
    // SDL itself follows the closing of the last window with SDL_QUIT, so both events come in
    // ordinary use and must count as one quit.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(app->HandleEvent(quit));
    EXPECT_EQ(probe->quits, 1);
    EXPECT_TRUE(Engine::Get().QuitRequested());
}

TEST_F(SdlAppTest, KeyboardReachesTheFocusedComponentOnly) {
    Key(SDLK_BACKSPACE);
    EXPECT_TRUE(probe->keys.empty());
    Engine::Get().SetFocus(probe);
    // Text input is checked after a frame, which lets the app follow the focus; the same goes for
    // clearing it below.
    Frame();
    EXPECT_TRUE(app->TextInputActive());

    for (SDL_Keycode k : {SDLK_BACKSPACE, SDLK_DELETE, SDLK_LEFT, SDLK_RIGHT, SDLK_HOME, SDLK_END,
                          SDLK_RETURN, SDLK_KP_ENTER, SDLK_ESCAPE, SDLK_a})
        Key(k);
    // Ten keys give nine entries: both Enter keys become EditKey::Enter, and the letter a gives
    // none, since typed characters come as SDL_TEXTINPUT.
    EXPECT_EQ(probe->keys, (std::vector<EditKey>{EditKey::Backspace, EditKey::Delete, EditKey::Left,
                                                 EditKey::Right, EditKey::Home, EditKey::End,
                                                 EditKey::Enter, EditKey::Enter, EditKey::Escape}));
    // Alt+Enter is the full-screen switch, not an Enter for the field.
    Key(SDLK_RETURN, KMOD_LALT);
    EXPECT_EQ(probe->keys.size(), 9u);

    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    SDL_strlcpy(e.edit.text, "ni", sizeof e.edit.text);
    app->HandleEvent(e);
    e = {};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "你", sizeof e.text.text);
    app->HandleEvent(e);
    // Unfinished input-method text is kept apart from committed text, so "ni" does not end up in
    // the text.
    EXPECT_EQ(probe->composition, "ni");
    EXPECT_EQ(probe->text, "你");

    Engine::Get().SetFocus(nullptr);
    Frame();
    EXPECT_FALSE(app->TextInputActive());
}

TEST_F(SdlAppTest, F12SavesTheCanvasAsATimestampedPng) {
    ScopedLogCapture log;
    Key(SDLK_F12);
    Frame();
    ASSERT_TRUE(app->LastScreenshot().has_value());
    const auto first = *app->LastScreenshot();
    // The fixture makes only the parent directory; this one has to be created for the screenshot.
    EXPECT_EQ(first.parent_path(), shots / "shots");
    EXPECT_TRUE(
        std::regex_match(first.filename().string(), std::regex(R"(screenshot-\d{8}-\d{6}\.png)")))
        << first.filename();
    EXPECT_TRUE(log.Contains("screenshot saved: " + first.string()));

    SDL_Surface* loaded = IMG_Load(first.c_str());
    ASSERT_NE(loaded, nullptr);
    // The picture has the size of the view, so the bars are left out.
    const auto view = app->CurrentLetterbox().Viewport();
    EXPECT_EQ(loaded->w, view.w);
    EXPECT_EQ(loaded->h, view.h);
    SDL_FreeSurface(loaded);

    // A second one in the same second does not replace the first.
    Key(SDLK_F12);
    Frame();
    ASSERT_TRUE(app->LastScreenshot().has_value());
    // The timestamp counts in whole seconds, so a second shot within the same second needs another
    // name.
    EXPECT_NE(*app->LastScreenshot(), first);
    EXPECT_TRUE(std::filesystem::exists(first));
}

TEST_F(SdlAppTest, FullScreenToggles) {
    // The state is compared with the starting one, whichever that is; F11 and Alt+Enter work the
    // same switch.
    const bool before = app->Fullscreen();
    Key(SDLK_F11);
    EXPECT_NE(app->Fullscreen(), before);
    Key(SDLK_RETURN, KMOD_RALT);
    EXPECT_EQ(app->Fullscreen(), before);
}

// A reset graphics device (a driver update, a GPU reset, a laptop switching GPUs) loses every
// texture: the corner masks, lines of text and pictures are made again, not drawn from the dead.
TEST_F(SdlAppTest, ADeviceResetMakesEveryTextureAgain) {
    ResourceLoader::Get().SetGroupDir("sdltest", shots);
    test::WriteTwoColourPng(shots / "halves.png", 8, 8, {255, 255, 255, 255}, {0, 0, 0, 255});
    DrawList list;
    auto pill =
        test::MakeCommand(DrawCommand::Kind::Box, {360, 640}, {200, 60}, {90, 160, 60, 255});
    pill.cornerRadius = 30;
    auto text = test::MakeCommand(DrawCommand::Kind::Text, {360, 500}, {300, 60}, {0, 0, 0, 255});
    text.lines = {"你好"};
    text.fontSize = 30;
    auto picture =
        test::MakeCommand(DrawCommand::Kind::Picture, {360, 300}, {40, 40}, {255, 255, 255, 255});
    picture.group = "sdltest";
    picture.name = "halves";
    list.Add(pill);
    list.Add(text);
    list.Add(picture);
    SdlRenderer& renderer = app->Renderer();
    renderer.Draw(list);
    // Counts are taken after a first draw, so the checks are on what is added. The second draw
    // shows that the mask is reused, which leaves the reset as the cause of the later increase.
    const auto masks = renderer.Masks().MasksMade(), lines = renderer.Texts().TexturesCreated(),
               files = renderer.Pictures().FilesLoaded();
    renderer.Draw(list);
    EXPECT_EQ(renderer.Masks().MasksMade(), masks);

    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    EXPECT_TRUE(app->HandleEvent(reset));
    renderer.Draw(list);
    // The pill needs one mask, the text has one line and there is one picture file, hence one more
    // of each.
    EXPECT_EQ(renderer.Masks().MasksMade(), masks + 1);
    EXPECT_EQ(renderer.Texts().TexturesCreated(), lines + 1);
    EXPECT_EQ(renderer.Pictures().FilesLoaded(), files + 1);
    // The fixture's TearDown does not clear this group, so the test does.
    ResourceLoader::Get().ClearGroupDir("sdltest");
}

TEST_F(SdlAppTest, AFrameIsPresentedOnlyWhenWhatItShowsChanged) {
    auto* node = Engine::Get().SceneRoot().AddChild("Gold");
    node->size = {300, 60};
    auto* caption = node->AddComponent<Caption>();
    Frame();
    EXPECT_EQ(presents, 1);
    const auto drawn = app->Renderer().GetStats().frames;
    Frame();
    Frame();
    EXPECT_EQ(presents, 1);
    // An unchanged frame is not even drawn, but the engine has still stepped it: three calls,
    // three frames.
    EXPECT_EQ(app->Renderer().GetStats().frames, drawn);
    EXPECT_EQ(Engine::Get().FrameCount(), 3u);

    caption->text = "金币 101";
    Frame();
    EXPECT_EQ(presents, 2);
    Frame();
    EXPECT_EQ(presents, 2);

    // Whatever loses the window's picture has the unchanged frame drawn and presented again.
    for (const Uint32 type : {Uint32{SDL_RENDER_DEVICE_RESET}, Uint32{SDL_RENDER_TARGETS_RESET}}) {
        SDL_Event e{};
        e.type = type;
        app->HandleEvent(e);
        Frame();
        EXPECT_EQ(presents, 3) << type;
        presents = 2;
    }
    for (const Uint8 what : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED,
                             SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED}) {
        Window(what);
        Frame();
        EXPECT_EQ(presents, 3) << static_cast<int>(what);
        // One event calls for one redraw, so the frame after it is skipped again.
        Frame();
        EXPECT_EQ(presents, 3) << static_cast<int>(what);
        presents = 2;
    }
    // A screenshot is taken of a frame drawn for it.
    app->RequestScreenshot();
    Frame();
    EXPECT_EQ(presents, 3);
    ASSERT_TRUE(app->LastScreenshot().has_value());
    EXPECT_TRUE(std::filesystem::exists(*app->LastScreenshot()));
}

TEST_F(SdlAppTest, AHiddenWindowPresentsNothingAndShowsItsFrameWhenBack) {
    Engine::Get().SceneRoot().AddChild("Gold")->AddComponent<Caption>();
    Frame();
    ASSERT_EQ(presents, 1);
    SDL_HideWindow(app->Window());
    const auto drawn = app->Renderer().GetStats().frames;
    // The caption stays the same while hidden, so the present after SDL_ShowWindow comes from the
    // window's return and not from new content.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(app->Renderer().GetStats().frames, drawn);
    // The game goes on meanwhile.
    EXPECT_EQ(Engine::Get().FrameCount(), 4u);
    SDL_ShowWindow(app->Window());
    Frame();
    EXPECT_EQ(presents, 2);
}

TEST_F(SdlAppTest, RunStepsOnRealTimeUntilTheWindowCloses) {
    int frames = 0;
    double longest = 0;
    app->Run([&](double dt) {
        ++frames;
        longest = std::max(longest, dt);
        // The delay of 150 ms would make the next step at least 0.15 s; Run caps it at
        // kMaxFrameStep, and the two checks on longest pin it to that value.
        if (frames == 3) {
            // A stall longer than the longest step.
            SDL_Delay(150);
        }
        if (frames == 5) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            // The event is copied into SDL's queue, so the local may go. Run reads it after the
            // fifth step and starts no sixth.
            SDL_PushEvent(&quit);
        }
    });
    EXPECT_EQ(frames, 5);
    EXPECT_LE(longest, SdlApp::kMaxFrameStep + 1e-9);
    EXPECT_GE(longest, SdlApp::kMaxFrameStep - 1e-9);
    EXPECT_EQ(Engine::Get().FrameCount(), 5u);
    EXPECT_EQ(probe->quits, 1);
}

TEST_F(SdlAppTest, RunEndsWhenTheGameAsksAndStillTellsTheComponents) {
    int frames = 0;
    app->Run([&](double) {
        // No window event is involved: the engine's quit request alone ends Run after this step,
        // and the components still hear of it once.
        if (++frames == 2) Engine::Get().RequestQuit();
    });
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(probe->quits, 1);
}

}  // namespace
}  // namespace quistel
