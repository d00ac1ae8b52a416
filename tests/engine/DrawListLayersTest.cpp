/*
 * Builds small draw lists by hand and checks which command DrawListLayers::Find names as the
 * cover, which hides all of the canvas, and which as the dim, a see-through layer over all of it.
 * The first two tests change a full-screen command laid over an ordinary screen and look for it by
 * its index. The last one works on whole stacks of layers and also checks BackdropEnd, which turns
 * the two indices into the number of commands that make up the backdrop. Whether a picture has
 * clear pixels is asked through a callback, which the tests answer themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/DrawListLayers.h"

namespace quistel {
namespace {

constexpr Vec2 kCanvas{720, 1280};

DrawCommand Box(Vec2 at, Vec2 size, Color color) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Box;
    c.transform = Affine2D::Translate(at);
    c.size = size;
    c.color = color;
    return c;
}

// An alpha of 255 makes the command a candidate for the cover, and a lower one above 0 for the
// dim. A picture also gets a group and a name, by which a callback can tell it from the screen's
// icon.
DrawCommand FullScreen(DrawCommand::Kind kind, std::uint8_t alpha) {
    DrawCommand c = Box({0, 0}, kCanvas, {250, 240, 230, alpha});
    c.kind = kind;
    if (kind == DrawCommand::Kind::Picture) {
        c.group = "bg";
        c.name = "room";
    }
    return c;
}

// A few things of a screen that lies under the layers: a panel, a label, an icon.
std::vector<DrawCommand> Screen() {
    // These three take indices 0 to 2, so a layer pushed after them is command 3.
    DrawCommand panel = Box({40, 400}, {640, 300}, {255, 255, 255, 255});
    panel.cornerRadius = 24;
    DrawCommand label = Box({60, 600}, {300, 40}, {60, 50, 40, 255});
    label.kind = DrawCommand::Kind::Text;
    label.lines = {"金币"};
    DrawCommand icon = Box({500, 600}, {80, 80}, {255, 255, 255, 255});
    icon.kind = DrawCommand::Kind::Picture;
    icon.group = "icons";
    icon.name = "gold";
    return {panel, label, icon};
}

DrawList ListOf(const std::vector<DrawCommand>& commands) {
    DrawList list;
    for (const auto& c : commands) list.Add(c);
    return list;
}

bool AllOpaque(const DrawCommand&) {
    return true;
}

TEST(DrawListLayersTest, OnlyWhatHidesTheWholeCanvasIsACoverOrADim) {
    struct Case {
        const char* what;
        std::function<void(DrawCommand&)> change;
        bool cover;
        bool dim;
    };
    const Case cases[] = {
        {"an opaque box", [](DrawCommand&) {}, true, false},
        {"a see-through box", [](DrawCommand& c) { c.color.a = 115; }, false, true},
        {"a fully clear box", [](DrawCommand& c) { c.color.a = 0; }, false, false},
        {"rounded corners", [](DrawCommand& c) { c.cornerRadius = 8; }, false, false},
        {"a see-through border",
         [](DrawCommand& c) {
             // The fill is opaque, but a border of alpha 128 lets the screen show through at the
             // rim, so the box hides too little for a cover and is no even dim either.
             c.borderWidth = 2;
             c.borderColor = {0, 0, 0, 128};
         },
         false, false},
        {"a pixel short of the top", [](DrawCommand& c) { c.size.y -= 1; }, false, false},
        {"moved off the left edge", [](DrawCommand& c) { c.transform.tx = 0.5f; }, false, false},
        {"larger than the canvas",
         [](DrawCommand& c) {
             c.size = {800, 1400};
             c.transform.tx = -40;
         },
         true, false},
        {"popping in at 98 %",
         [](DrawCommand& c) {
             // 735 * 0.98 = 720.3 and 1307 * 0.98 = 1280.86, so from -0.2 the box reaches about
             // 720.1 and 1280.66. It spans the canvas, and still must not count while it is
             // scaled.
             c.size = {735, 1307};
             c.transform = Affine2D::Translate({-0.2f, -0.2f}) * Affine2D::Scale({0.98f, 0.98f});
         },
         false, false},
        {"turned a little", [](DrawCommand& c) { c.transform = Affine2D::Rotate(0.01f); }, false,
         false},
        {"clipped to a list",
         [](DrawCommand& c) {
             c.clipped = true;
             c.clip = {0, 86, 720, 852};
         },
         false, false},
        {"clipped to the whole canvas",
         [](DrawCommand& c) {
             c.clipped = true;
             c.clip = {0, 0, 720, 1280};
         },
         true, false},
        {"a broken size",
         [](DrawCommand& c) { c.size.x = std::numeric_limits<float>::quiet_NaN(); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto commands = Screen();
        DrawCommand layer = FullScreen(DrawCommand::Kind::Box, 255);
        c.change(layer);
        commands.push_back(layer);
        const auto layers = DrawListLayers::Find(ListOf(commands), kCanvas, AllOpaque);
        // The optional is spelled out because the two arms of ?: need a common type, which a bare
        // 3 and nullopt do not have.
        EXPECT_EQ(layers.cover, c.cover ? std::optional<std::size_t>(3) : std::nullopt);
        EXPECT_EQ(layers.dim, c.dim ? std::optional<std::size_t>(3) : std::nullopt);
    }
}

TEST(DrawListLayersTest, APictureCoversOnlyWhenItShowsWholeAndHasNoClearPixel) {
    struct Case {
        const char* what;
        std::function<void(DrawCommand&)> change;
        bool opaquePicture;
        bool cover;
    };
    // A picture must have a fully opaque tint, not be fitted, be wholly filled and have no clear
    // pixels; failing one of these is enough. An alpha of 254 already rules it out.
    const Case cases[] = {
        {"an opaque picture", [](DrawCommand&) {}, true, true},
        {"a picture with clear pixels", [](DrawCommand&) {}, false, false},
        {"faded", [](DrawCommand& c) { c.color.a = 254; }, true, false},
        {"fitted inside", [](DrawCommand& c) { c.preserveAspect = true; }, true, false},
        {"half filled",
         [](DrawCommand& c) {
             c.fillMethod = FillMethod::Vertical;
             c.fillAmount = 0.5f;
         },
         true, false},
        {"filled all the way",
         [](DrawCommand& c) {
             // The method by itself does not matter: at an amount of 1 even a radial fill shows
             // the whole picture.
             c.fillMethod = FillMethod::Radial;
             c.fillAmount = 1;
         },
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto commands = Screen();
        DrawCommand picture = FullScreen(DrawCommand::Kind::Picture, 255);
        c.change(picture);
        commands.push_back(picture);
        std::vector<std::string> asked;
        const auto layers =
            DrawListLayers::Find(ListOf(commands), kCanvas, [&](const DrawCommand& cmd) {
                asked.push_back(cmd.group + "/" + cmd.name);
                return c.opaquePicture;
            });
        EXPECT_EQ(layers.cover, c.cover ? std::optional<std::size_t>(3) : std::nullopt);
        // The small icon under it is never looked at: it cannot cover anything.
        for (const auto& name : asked) EXPECT_EQ(name, "bg/room");
    }
}

TEST(DrawListLayersTest, TheBackdropEndsAtTheLastDimOverTheLastCover) {
    const DrawCommand cover = FullScreen(DrawCommand::Kind::Box, 255);
    const DrawCommand picture = FullScreen(DrawCommand::Kind::Picture, 255);
    const DrawCommand dim = FullScreen(DrawCommand::Kind::Box, 140);
    const DrawCommand bubble = Screen()[0];
    struct Case {
        const char* what;
        std::vector<DrawCommand> commands;
        std::optional<std::size_t> cover, dim;
        std::size_t backdropEnd;
    };
    // The end is exclusive: in the second case the dims are 1 and 4, the last one wins, and
    // commands 0 to 4 make 5. Without a dim above it a picture still counts, so its index 1 gives
    // 2, but a plain box gives 0.
    const Case cases[] = {
        {"a lobby under a chat's picture and its shade",
         {bubble, cover, picture, dim, bubble, bubble},
         2,
         3,
         4},
        {"a chat under a window's dim", {picture, dim, bubble, bubble, dim, bubble}, 0, 4, 5},
        {"a picture alone is kept scaled", {bubble, picture, bubble}, 1, std::nullopt, 2},
        {"a plain box is no backdrop", {bubble, cover, bubble}, 1, std::nullopt, 0},
        {"a dim under the cover does not count", {dim, bubble, cover, bubble}, 2, std::nullopt, 0},
        {"a dim with nothing covering", {bubble, dim, bubble}, std::nullopt, 1, 2},
        {"nothing full-screen", {bubble, bubble}, std::nullopt, std::nullopt, 0},
        {"an empty list", {}, std::nullopt, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DrawList list = ListOf(c.commands);
        const auto layers = DrawListLayers::Find(list, kCanvas, AllOpaque);
        EXPECT_EQ(layers.cover, c.cover);
        EXPECT_EQ(layers.dim, c.dim);
        // The same indices, cover 1 and no dim, give 2 for a picture and 0 for a box, so the list
        // is needed as well.
        EXPECT_EQ(layers.BackdropEnd(list), c.backdropEnd);
    }
}

}  // namespace
}  // namespace quistel
