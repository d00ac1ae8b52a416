// What a frame costs the renderer: what an opaque full-screen layer hides is not drawn, a
// backdrop that stays is copied whole, an unchanged frame is not drawn again, and none of it
// changes a pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/PictureStore.h"
#include "engine/ResourceLoader.h"
#include "engine/sdl/SdlHeadless.h"
#include "sdl/SdlTestSupport.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

using test::MakeCommand;

constexpr Color kRoom{236, 200, 170, 255};

// Rows are copied one at a time because a surface's pitch may be longer than its width times 4,
// and the padding bytes would otherwise take part in the comparisons. The surface must have 4
// bytes a pixel.
std::vector<Uint32> Pixels(const SdlHeadless& headless) {
    const SDL_Surface* s = headless.Surface();
    std::vector<Uint32> pixels(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
    for (int y = 0; y < s->h; ++y)
        std::memcpy(
            pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w),
            static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
            static_cast<std::size_t>(s->w) * 4);
    return pixels;
}

SdlHeadless::Options At(int width, int height) {
    SdlHeadless::Options options;
    options.width = width;
    options.height = height;
    options.installMeasurer = false;
    return options;
}

// Each test gets a new fixture and with it a new renderer, so it starts with no kept backdrop and
// no last frame. The resource loader is shared between tests and has to be reset.
class SdlRendererFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(headless.Ok());
        pictures = test::MakeTempDir("quistel-sdl-frames");
        ResourceLoader::Get().SetGroupDir("sdltest", pictures);
        // A small room picture drawn stretched over the screen, as a chat's background is, and
        // one with a clear half.
        test::WriteTwoColourPng(pictures / "room.png", 36, 64, kRoom, {120, 90, 200, 255});
        test::WriteTwoColourPng(pictures / "cutout.png", 36, 64, kRoom, {0, 0, 0, 0});
    }
    void TearDown() override {
        ResourceLoader::Get().ClearGroupDir("sdltest");
        std::error_code ec;
        std::filesystem::remove_all(pictures, ec);
    }

    // The lobby's kind of screen: a grid of rounded, bordered panels with captions.
    static std::vector<DrawCommand> Lobby() {
        // Twelve panels in 3 columns and 4 rows, then the caption: i = 5 lands in column 2, row 1,
        // at (600, 500). That makes 13 commands. Tests further down reach into the list by index,
        // so adding or moving a command here shifts their targets.
        std::vector<DrawCommand> commands;
        for (int i = 0; i < 12; ++i) {
            auto panel = MakeCommand(
                DrawCommand::Kind::Box,
                {static_cast<float>(120 + (i % 3) * 240), static_cast<float>(200 + (i / 3) * 300)},
                {200, 120}, {220, 30, 40, 255});
            panel.cornerRadius = 16;
            panel.borderWidth = 3;
            panel.borderColor = {90, 80, 70, 255};
            commands.push_back(panel);
        }
        auto caption = MakeCommand(DrawCommand::Kind::Text, {360, 1200}, {400, 50}, {0, 0, 0, 255});
        caption.lines = {"隔断房"};
        commands.push_back(caption);
        return commands;
    }
    static DrawCommand FullScreen(DrawCommand::Kind kind, Color color, const char* name = "room") {
        auto c = MakeCommand(kind, {360, 640}, {720, 1280}, color);
        c.group = "sdltest";
        c.name = name;
        return c;
    }
    // A chat over the lobby: its own fill, its room picture with a calming shade, bubbles.
    static std::vector<DrawCommand> ChatOverLobby(Color bubble = {255, 255, 255, 255}) {
        // The lobby takes indexes 0 to 12, the fill is 13, the picture 14 and the shade 15;
        // bubbles and their texts alternate from 16 to 23. The fill is opaque and full-screen, so
        // it hides the lobby, and the three layers from the fill to the shade form the backdrop.
        auto commands = Lobby();
        commands.push_back(FullScreen(DrawCommand::Kind::Box, {255, 244, 236, 255}));
        commands.push_back(FullScreen(DrawCommand::Kind::Picture, {255, 255, 255, 255}));
        commands.push_back(FullScreen(DrawCommand::Kind::Box, {255, 244, 236, 115}));
        for (int i = 0; i < 4; ++i) {
            auto row = MakeCommand(DrawCommand::Kind::Box, {360, static_cast<float>(300 + i * 160)},
                                   {520, 110}, bubble);
            row.cornerRadius = 22;
            commands.push_back(row);
            auto text =
                MakeCommand(DrawCommand::Kind::Text, {360, static_cast<float>(300 + i * 160)},
                            {480, 40}, {109, 90, 83, 255});
            text.lines = {"你好！我今天刚搬到隔壁。"};
            commands.push_back(text);
        }
        return commands;
    }
    // The same layer drawn the same, but clipped a hair inside the canvas, which leaves the
    // pixel clip whole: the renderer does not take it for a cover and draws all under it.
    static DrawCommand Unrecognised(DrawCommand cover) {
        cover.clipped = true;
        // The clip runs from y = 0.001 to 1279.999, which still rounds to the canvas edges at 0
        // and 1280.
        cover.clip = {0, 0.001f, 720, 1279.998f};
        return cover;
    }
    static DrawList ListOf(const std::vector<DrawCommand>& commands) {
        DrawList list;
        for (const auto& c : commands) list.Add(c);
        return list;
    }

    // The pixels the list gives on a renderer that never drew before, so has nothing kept.
    std::vector<Uint32> Fresh(const DrawList& list, int width = 720, int height = 1280) {
        SdlHeadless reference(At(width, height));
        reference.Render(list);
        return Pixels(reference);
    }

    SdlHeadless headless{At(720, 1280)};
    std::filesystem::path pictures;
};

TEST_F(SdlRendererFrameTest, WhatAnOpaqueFullScreenLayerHidesIsNotDrawn) {
    struct Case {
        const char* what;
        DrawCommand cover;
        int width, height;
        bool skipped;
    };
    // The window sizes decide whether the cover's edges meet whole pixels. 540 x 960 scales the
    // canvas by 0.75 and is filled to the edge, while 541 x 960 keeps that scale and has one spare
    // column to share between two sides. An alpha of 250 is already enough to let the lower layers
    // show through.
    const Case cases[] = {
        {"an opaque picture", FullScreen(DrawCommand::Kind::Picture, {255, 255, 255, 255}), 720,
         1280, true},
        {"an opaque box", FullScreen(DrawCommand::Kind::Box, kRoom), 720, 1280, true},
        {"a window of another size", FullScreen(DrawCommand::Kind::Picture, {255, 255, 255, 255}),
         540, 960, true},
        {"a picture with clear pixels",
         FullScreen(DrawCommand::Kind::Picture, {255, 255, 255, 255}, "cutout"), 720, 1280, false},
        {"a faded picture", FullScreen(DrawCommand::Kind::Picture, {255, 255, 255, 250}), 720, 1280,
         false},
        // Half a pixel of bar on each side: the cover's edge pixels would blend with what is
        // under them.
        {"a canvas off the whole pixels", FullScreen(DrawCommand::Kind::Box, kRoom), 541, 960,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto commands = Lobby();
        const auto under = commands.size();
        commands.push_back(c.cover);
        const DrawList list = ListOf(commands);
        SdlHeadless screen(At(c.width, c.height));
        screen.Render(list);
        const auto& stats = screen.Renderer().GetStats();
        // The lobby has 13 commands: a recognised cover counts them as covered and is the 1
        // command drawn, otherwise 0 are covered and 14 are drawn.
        EXPECT_EQ(stats.covered, c.skipped ? under : 0u);
        EXPECT_EQ(stats.commands, c.skipped ? 1u : under + 1);
        // Every pixel as drawing the whole list gives.
        commands.back() = Unrecognised(c.cover);
        // The reference must draw the lower layers too, or both sides would take the same shortcut
        // and agree even if it were wrong.
        EXPECT_EQ(Pixels(screen), Fresh(ListOf(commands), c.width, c.height));
    }
}

TEST_F(SdlRendererFrameTest, AnOpaqueCoverLeavesNoPixelOfWhatIsUnderIt) {
    auto commands = Lobby();
    commands.push_back(FullScreen(DrawCommand::Kind::Box, kRoom));
    headless.Render(ListOf(commands));
    // Compares with a fixed colour instead of a second render, so a mistake shared by two renders
    // would still show.
    EXPECT_EQ(test::CountNot(headless, {0, 0, 720, 1280}, kRoom), 0);
}

TEST_F(SdlRendererFrameTest, AKeptBackdropGivesTheSamePixelsAsDrawingEverything) {
    const DrawList chat = ListOf(ChatOverLobby());
    const auto reference = Fresh(chat);
    // A live reference: the counters move with each Render, so the code below copies a value first
    // when it needs the earlier one.
    const auto& stats = headless.Renderer().GetStats();
    // Drawn, then kept, then copied: the same picture each time.
    for (int frame = 0; frame < 3; ++frame) {
        headless.Render(chat);
        EXPECT_EQ(Pixels(headless), reference) << frame;
    }
    // The first frame has nothing to reuse; the second already meets the same backdrop again, so
    // it counts together with the third.
    EXPECT_EQ(stats.backdropsCopied, 2u);

    struct Step {
        const char* what;
        std::vector<DrawCommand> commands;
        bool copied;
    };
    auto fadedShade = ChatOverLobby();
    fadedShade[15].color.a = 100;
    auto otherRoom = ChatOverLobby();
    otherRoom[14].name = "cutout";
    // The order matters, as each step is judged against what earlier frames left kept. Bubbles lie
    // above the backdrop, so they may change freely. A changed shade or picture costs one full
    // drawing and is copied on the next equal frame. Going back to the first chat is not a copy
    // either, because later backdrops have taken the place of its kept one.
    const Step steps[] = {
        {"bubbles changing over the backdrop", ChatOverLobby({250, 250, 200, 255}), true},
        {"the shade fading", fadedShade, false},
        {"the shade at rest again", fadedShade, true},
        {"another picture", otherRoom, false},
        {"back to the chat", ChatOverLobby(), false},
        {"the chat again", ChatOverLobby(), true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const auto copied = stats.backdropsCopied;
        const DrawList list = ListOf(step.commands);
        headless.Render(list);
        EXPECT_EQ(stats.backdropsCopied, copied + (step.copied ? 1 : 0));
        EXPECT_EQ(Pixels(headless), Fresh(list));
    }

    // A lost device took the kept picture with it: the backdrop is drawn, then kept anew.
    headless.Render(chat);
    headless.Renderer().DropTextures();
    // Read after the textures are gone; an equal count after the next Render shows that the
    // backdrop was drawn and not copied.
    const auto copied = stats.backdropsCopied;
    headless.Render(chat);
    EXPECT_EQ(stats.backdropsCopied, copied);
    EXPECT_EQ(Pixels(headless), reference);
}

TEST_F(SdlRendererFrameTest, AnUnchangedFrameIsNotDrawnAgain) {
    SdlRenderer& renderer = headless.Renderer();
    auto commands = ChatOverLobby();
    // Two pixels of three bytes each. The replacement further down keeps the name and the size, so
    // only the stored pixels differ.
    PictureStore::Get().Put(
        "snapshot", std::make_shared<PixelPicture>(PixelPicture{2, 1, {255, 0, 0, 0, 0, 255}}));
    auto snapshot =
        MakeCommand(DrawCommand::Kind::Picture, {360, 640}, {200, 100}, {255, 255, 255, 255});
    snapshot.group = PictureStore::kGroup;
    snapshot.name = "snapshot";
    commands.push_back(snapshot);
    const DrawList list = ListOf(commands);
    // The first call has no earlier frame to match. The third passes a separately built list, so
    // equality goes by content and not by object.
    EXPECT_TRUE(renderer.DrawChanged(list));
    EXPECT_FALSE(renderer.DrawChanged(list));
    EXPECT_FALSE(renderer.DrawChanged(ListOf(commands)));

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // Each change builds on those before it. Some alter no pixel here: caption 12 lies under the
    // chat's opaque fill, and a 720 x 1280 window has no bars. They still force a drawing, since
    // the decision compares inputs and not results. Replacing the picture leaves the list itself
    // the same, so the store's content has to be part of the comparison.
    const Change changes[] = {
        {"a caption's text", [&] { commands[12].lines = {"一居室"}; }},
        {"the bars' colour",
         [&] {
             renderer.SetBarColor({10, 10, 10, 255});
         }},
        {"the canvas's colour",
         [&] {
             renderer.SetCanvasColor({0, 0, 30, 255});
         }},
        {"a picture in memory replaced under its name",
         [&] {
             PictureStore::Get().Put("snapshot", std::make_shared<PixelPicture>(
                                                     PixelPicture{2, 1, {0, 255, 0, 0, 0, 255}}));
         }},
        {"a lost device", [&] { renderer.DropTextures(); }},
        {"another list drawn in between", [&] { renderer.Draw(ListOf(Lobby())); }},
        {"the window's picture lost", [&] { renderer.ForgetLastFrame(); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        const DrawList changed = ListOf(commands);
        // Taken after the change, as one of the changes draws a frame itself.
        const auto frames = renderer.GetStats().frames;
        EXPECT_TRUE(renderer.DrawChanged(changed));
        EXPECT_EQ(renderer.GetStats().frames, frames + 1);
        EXPECT_FALSE(renderer.DrawChanged(changed));
    }
    // The store is shared by the process, so the snapshot would otherwise stay for later tests.
    PictureStore::Get().Clear();
}

}  // namespace
}  // namespace quistel
