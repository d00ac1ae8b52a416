/*
 * Draws short command lists on an off-screen canvas and judges the renderer by the pixels that
 * come out. Tests place a few commands, render, and probe points just inside and just outside the
 * expected shape, with black standing for nothing drawn; others read the counters of the picture
 * and text caches. Commands use canvas units with y going up on a 720 x 1280 canvas, while PixelAt
 * counts rows from the top of the output. The last tests leave the fixture and build their own
 * canvas, to save a screenshot and to try other output sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/ResourceLoader.h"
#include "engine/TextMeasurer.h"
#include "engine/sdl/SdlHeadless.h"
#include "platform/Log.h"
#include "sdl/SdlTestSupport.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

using test::CanvasPixel;
using test::CountNot;
using test::MakeCommand;

constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kRed{220, 30, 40, 255};
constexpr Color kBlue{20, 60, 230, 255};

// The canvas lives through one test, so its texture caches and counters carry over from one Draw
// to the next, and several tests count on that.
class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(headless.Ok());
        pictures = test::MakeTempDir("quistel-sdl-pictures");
        ResourceLoader::Get().SetGroupDir("sdltest", pictures);
    }
    void TearDown() override {
        ResourceLoader::Get().ClearGroupDir("sdltest");
        std::error_code ec;
        std::filesystem::remove_all(pictures, ec);
    }
    void Draw(std::initializer_list<DrawCommand> commands) {
        list.Clear();
        for (const auto& c : commands) list.Add(c);
        headless.Render(list);
    }

    SdlHeadless headless;
    DrawList list;
    std::filesystem::path pictures;
};

TEST_F(SdlRendererTest, BoxFillsItsRectangleAndNothingElse) {
    // The box spans x 150 to 250 and y 270 to 330, so the probes lie 2 units inside a corner and
    // 10 outside two of the edges.
    Draw({MakeCommand(DrawCommand::Kind::Box, {200, 300}, {100, 60}, kRed)});
    EXPECT_EQ(CanvasPixel(headless, {200, 300}), kRed);
    EXPECT_EQ(CanvasPixel(headless, {152, 272}), kRed);
    EXPECT_EQ(CanvasPixel(headless, {200, 340}), kBlack);
    EXPECT_EQ(CanvasPixel(headless, {260, 300}), kBlack);
    // Canvas y goes up: the box is near the bottom of the picture, not the top.
    EXPECT_EQ(headless.PixelAt(200, 300), kBlack);
    EXPECT_EQ(headless.PixelAt(200, 980), kRed);
    EXPECT_EQ(CountNot(headless, {0, 0, 720, 1280}, kBlack), 100 * 60);
}

TEST_F(SdlRendererTest, RotationAndUnevenScaleFollowTheTransform) {
    // A long bar turned upright: it now covers where it was short and misses where it was long.
    Draw({MakeCommand(DrawCommand::Kind::Box, {360, 640}, {200, 40}, kBlue, 90)});
    // Upright, the bar covers x 340 to 380 and y 540 to 740; (440, 640) was inside it before the
    // turn.
    EXPECT_EQ(CanvasPixel(headless, {360, 720}), kBlue);
    EXPECT_EQ(CanvasPixel(headless, {360, 560}), kBlue);
    EXPECT_EQ(CanvasPixel(headless, {440, 640}), kBlack);

    // Turned 45 degrees: the corner of the unturned square is empty, the tip of the diamond is
    // filled.
    Draw({MakeCommand(DrawCommand::Kind::Box, {360, 640}, {100, 100}, kBlue, 45)});
    // An offset of (45, 45) is 90 / 1.414 = 64 along one of the turned square's own axes, past its
    // half side of 50. The tip probe, 65 straight up, is 46 along both axes and so inside.
    EXPECT_EQ(CanvasPixel(headless, {405, 685}), kBlack);
    EXPECT_EQ(CanvasPixel(headless, {360, 705}), kBlue);

    // Stretched three times along x, then turned: the stretch follows the turn.
    Draw({MakeCommand(DrawCommand::Kind::Box, {360, 640}, {40, 20}, kRed, 90, {3, 1})});
    // Scaling first gives 120 x 20, and the turn makes it 20 wide and 120 tall, from y 580 to 700.
    // Turning first would give 60 x 40 and miss this point.
    EXPECT_EQ(CanvasPixel(headless, {360, 690}), kRed);
    EXPECT_EQ(CanvasPixel(headless, {390, 640}), kBlack);
}

TEST_F(SdlRendererTest, RoundedCornersAndBorder) {
    auto box = MakeCommand(DrawCommand::Kind::Box, {360, 640}, {200, 100}, kRed);
    box.cornerRadius = 30;
    box.borderWidth = 6;
    box.borderColor = kBlue;
    Draw({box});
    EXPECT_EQ(CanvasPixel(headless, {360, 640}), kRed);
    // Just inside each straight edge is the border.
    EXPECT_EQ(CanvasPixel(headless, {360, 688}), kBlue);
    EXPECT_EQ(CanvasPixel(headless, {262, 640}), kBlue);
    // The very corner is cut away.
    EXPECT_EQ(CanvasPixel(headless, {262, 688}), kBlack);
    // The corner arc's centre here is (430, 620); the probe is 27 from it on each axis, 38 in a
    // straight line, beyond the radius of 30.
    EXPECT_EQ(CanvasPixel(headless, {457, 593}), kBlack);
}

// Signed distance from a point to a rounded rectangle centred on the origin (negative inside).
float RoundedRectDistance(Vec2 p, Vec2 half, float radius) {
    // q is measured from the centre of the nearest corner arc. With half {100, 50} and radius 30,
    // the point (98, 48) gives q = (28, 28), length 39.6, so it is 9.6 outside. The origin gives q
    // = (-70, -20): the first part is 0, the second -20, and taking off 30 leaves -50, the
    // distance to the nearest side.
    const float qx = std::abs(p.x) - (half.x - radius), qy = std::abs(p.y) - (half.y - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

TEST_F(SdlRendererTest, BorderedBoxesHaveNoGapsWhateverTheirShape) {
    struct ShapeCase {
        Vec2 centre;
        Vec2 size;
        float radius;
        float border;
        float rotation;
    } cases[] = {
        {{360, 640}, {200, 100}, 30, 6, 0},         {{200, 300}, {120, 60}, 10, 2, 0},
        {{500, 900}, {160, 90}, 4, 10, 0},           // border wider than the corner
        {{360, 640}, {100, 100}, 50, 3, 0},          // a ring
        {{360.3f, 640.7f}, {301, 77}, 12.5f, 1, 0},  // off the pixel grid
        {{360, 640}, {300, 120}, 20, 5, 30},         // turned: the general path
        {{360, 640}, {600, 200}, 40, 8, 0},          // wide enough for rectangle fills
    };
    const Color fill{240, 200, 40, 255}, border{30, 90, 200, 255};
    // SDL rasterises triangles at half-pixel precision and upright boxes snap to whole pixels, so
    // only pixels this far from an edge are judged; a gap between the pieces would be deeper.
    constexpr float kEdge = 1.5f;
    for (const auto& c : cases) {
        auto box = MakeCommand(DrawCommand::Kind::Box, c.centre, c.size, fill, c.rotation);
        box.cornerRadius = c.radius;
        box.borderWidth = c.border;
        box.borderColor = border;
        Draw({box});
        // Read from the right: move the box's centre to the origin, then undo the turn, so that
        // each shape is judged as an upright one.
        const Affine2D toLocal =
            Affine2D::Rotate(-c.rotation) * Affine2D::Translate({-c.centre.x, -c.centre.y});
        const Vec2 half{c.size.x / 2, c.size.y / 2};
        const Vec2 innerHalf{half.x - c.border, half.y - c.border};
        // A border wider than the corner, such as radius 4 with border 10, leaves square inner
        // corners instead of a negative radius.
        const float innerRadius = std::max(c.radius - c.border, 0.0f);
        int wrong = 0;
        for (int py = 0; py < 1280; ++py) {
            for (int px = 0; px < 720; ++px) {
                // Samples the pixel's centre and flips y: row 0 lies at canvas y 1279.5.
                const Vec2 local = toLocal.Apply(
                    {static_cast<float>(px) + 0.5f, 1279.5f - static_cast<float>(py)});
                const float outer = RoundedRectDistance(local, half, c.radius);
                const float inner = RoundedRectDistance(local, innerHalf, innerRadius);
                const Color got = headless.PixelAt(px, py);
                if (outer > kEdge && got != kBlack) ++wrong;
                if (inner < -kEdge && got != fill) ++wrong;
                // Where the border is no wider than the radius, inner equals outer plus border, so
                // this check needs a border above 3 to find a pixel to judge; thinner ones rest on
                // the two checks above.
                if (inner > kEdge && outer < -kEdge && got != border) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "size " << c.size.x << "x" << c.size.y << " radius " << c.radius
                            << " border " << c.border << " turned " << c.rotation;
    }
}

TEST_F(SdlRendererTest, SeeThroughBoxBlendsOverWhatIsBelow) {
    auto below = MakeCommand(DrawCommand::Kind::Box, {360, 640}, {200, 200}, Color{200, 0, 0, 255});
    auto above = MakeCommand(DrawCommand::Kind::Box, {360, 640}, {100, 100}, Color{0, 0, 200, 128});
    Draw({below, above});
    const Color mixed = CanvasPixel(headless, {360, 640});
    // 128 / 255 is about 0.502: red keeps 200 x 0.498 = 99.6 and blue adds 200 x 0.502 = 100.4,
    // with a little room for rounding.
    EXPECT_NEAR(mixed.r, 100, 3);
    EXPECT_NEAR(mixed.b, 100, 3);
    EXPECT_EQ(CanvasPixel(headless, {280, 640}), (Color{200, 0, 0, 255}));
}

TEST_F(SdlRendererTest, PictureIsDrawnTintedAndFilled) {
    // Drawn 200 x 100 around x 360, the picture runs from 260 to 460 and its halves meet at 360.
    test::WriteTwoColourPng(pictures / "halves.png", 40, 20, {255, 255, 255, 255},
                            {0, 255, 0, 255});
    auto picture =
        MakeCommand(DrawCommand::Kind::Picture, {360, 640}, {200, 100}, Color{255, 0, 0, 255});
    picture.group = "sdltest";
    picture.name = "halves";
    Draw({picture});
    // White times red is red; green times red is black, drawn over black.
    EXPECT_EQ(CanvasPixel(headless, {300, 640}), (Color{255, 0, 0, 255}));
    picture.color = {255, 255, 255, 255};
    Draw({picture});
    EXPECT_EQ(CanvasPixel(headless, {300, 640}), (Color{255, 255, 255, 255}));
    EXPECT_EQ(CanvasPixel(headless, {420, 640}), (Color{0, 255, 0, 255}));
    // Drawing with a second tint read no file again, so the loaded picture is kept independently
    // of the colour.
    EXPECT_EQ(headless.Renderer().Pictures().FilesLoaded(), 1u);

    // The fill is cut from a box of x 260 to 460 and y 590 to 690. A quarter from the left ends at
    // x 310, and half from the bottom ends at y 640. A radial quarter is the upper right one, and
    // three quarters leave out just the upper left one, which is why (300, 670) is hidden both
    // times.
    struct FillCase {
        FillMethod method;
        float amount;
        Vec2 shown;
        Vec2 hidden;
    } cases[] = {
        {FillMethod::Horizontal, 0.25f, {270, 640}, {330, 640}},  // from the left
        {FillMethod::Vertical, 0.5f, {360, 600}, {360, 680}},     // from the bottom
        {FillMethod::Radial, 0.25f, {420, 670}, {300, 670}},      // clockwise from the top
        {FillMethod::Radial, 0.75f, {300, 610}, {300, 670}},
    };
    for (const auto& c : cases) {
        picture.fillMethod = c.method;
        picture.fillAmount = c.amount;
        Draw({picture});
        EXPECT_NE(CanvasPixel(headless, c.shown), kBlack)
            << static_cast<int>(c.method) << " " << c.amount;
        EXPECT_EQ(CanvasPixel(headless, c.hidden), kBlack)
            << static_cast<int>(c.method) << " " << c.amount;
    }
    // The cropped part keeps its own piece of the picture: the left quarter is white, not stretched
    // green.
    picture.fillMethod = FillMethod::Horizontal;
    picture.fillAmount = 0.75f;
    Draw({picture});
    EXPECT_EQ(CanvasPixel(headless, {300, 640}), (Color{255, 255, 255, 255}));
    EXPECT_EQ(CanvasPixel(headless, {400, 640}), (Color{0, 255, 0, 255}));
    EXPECT_EQ(CanvasPixel(headless, {450, 640}), kBlack);
}

// A picture far wider than the screen (a scrolling background) shows the right piece of
// itself wherever it stands, and a texture that wide does not overflow the rasteriser.
TEST_F(SdlRendererTest, AWidePictureReachingFarOffScreenShowsItsRightPiece) {
    test::WriteTwoColourPng(pictures / "wide_bg.png", 2880, 1280, {255, 255, 255, 255},
                            {0, 255, 0, 255});
    struct Case {
        float left;   // where the picture's left edge stands on the canvas
        Vec2 white, green;
    };
    // The halves meet 1440 to the right of the left edge. From -1080 that is x 360; from -2500 it
    // is -1060, with the picture ending at 380, so only green can show. A point left as {} has x =
    // 0 and is not checked.
    for (const Case& c : {Case{-1080, {300, 640}, {420, 640}}, Case{-2500, {}, {360, 640}},
                          Case{0, {700, 100}, {}}}) {
        SCOPED_TRACE(c.left);
        DrawCommand picture;
        picture.kind = DrawCommand::Kind::Picture;
        // The transform places the rectangle's lower left corner, whereas MakeCommand is given a
        // centre.
        picture.transform = Affine2D::Translate({c.left, 0});
        picture.size = {2880, 1280};
        picture.color = {255, 255, 255, 255};
        picture.group = "sdltest";
        picture.name = "wide_bg";
        Draw({picture});
        if (c.white.x > 0) {
            EXPECT_EQ(CanvasPixel(headless, c.white), (Color{255, 255, 255, 255}));
        }
        if (c.green.x > 0) {
            EXPECT_EQ(CanvasPixel(headless, c.green), (Color{0, 255, 0, 255}));
        }
    }
}

TEST_F(SdlRendererTest, PreserveAspectFitsThePictureInside) {
    test::WriteTwoColourPng(pictures / "wide.png", 40, 20, {255, 255, 255, 255},
                            {255, 255, 255, 255});
    auto picture =
        MakeCommand(DrawCommand::Kind::Picture, {360, 640}, {100, 200}, Color{255, 255, 255, 255});
    picture.group = "sdltest";
    picture.name = "wide";
    picture.preserveAspect = true;
    Draw({picture});
    // 2:1 in a 100 x 200 box: 100 x 50 in the middle.
    EXPECT_NE(CanvasPixel(headless, {360, 660}), kBlack);
    EXPECT_EQ(CanvasPixel(headless, {360, 700}), kBlack);
}

TEST_F(SdlRendererTest, MissingPictureDrawsANamedPlaceholderAndLogsOnce) {
    ScopedLogCapture log;
    auto picture =
        MakeCommand(DrawCommand::Kind::Picture, {360, 640}, {240, 120}, Color{255, 255, 255, 255});
    picture.group = "sdltest";
    picture.name = "no_such_picture";
    Draw({picture});
    Draw({picture});

    const Color fill = CanvasPixel(headless, {250, 600});
    // The box spans x 240 to 480 and y 580 to 700, so this point is one unit inside the bottom
    // edge, on the border.
    const Color edge = CanvasPixel(headless, {360, 581});
    EXPECT_NE(fill, kBlack);
    EXPECT_NE(edge, kBlack);
    EXPECT_NE(fill, edge);
    EXPECT_LT(edge.r + edge.g + edge.b, fill.r + fill.g + fill.b);  // the border is darker
    EXPECT_EQ(CanvasPixel(headless, {360, 710}), kBlack);
    // The name is written across the middle in a darker colour than the fill.
    EXPECT_GT(CountNot(headless, {260, 625, 200, 30}, fill), 20);
    // Placeholders are counted on each draw, while the log line comes once for a name.
    EXPECT_EQ(headless.Renderer().GetStats().placeholders, 2u);

    int lines = 0;
    for (const auto& text : log.Texts())
        lines += text == "missing picture sdltest/no_such_picture" ? 1 : 0;
    EXPECT_EQ(lines, 1);

    // Another name gets another colour.
    picture.name = "another_missing_picture";
    Draw({picture});
    EXPECT_NE(CanvasPixel(headless, {250, 600}), fill);
}

TEST_F(SdlRendererTest, BrokenPictureFileIsAPlaceholderToo) {
    {
        // The bytes start like a PNG, but the signature is cut short. Closing the file before Draw
        // flushes them, so the renderer finds the whole content.
        std::FILE* f = std::fopen((pictures / "torn.png").c_str(), "wb");
        std::fputs("\x89PNG\r\n garbage", f);
        std::fclose(f);
    }
    ScopedLogCapture log;
    auto picture =
        MakeCommand(DrawCommand::Kind::Picture, {360, 640}, {240, 120}, Color{255, 255, 255, 255});
    picture.group = "sdltest";
    picture.name = "torn";
    Draw({picture});
    EXPECT_NE(CanvasPixel(headless, {250, 600}), kBlack);
    EXPECT_EQ(headless.Renderer().GetStats().placeholders, 1u);
    bool logged = false;
    for (const auto& text : log.Texts())
        logged = logged || text.starts_with("cannot read picture sdltest/torn");
    EXPECT_TRUE(logged);
}

TEST_F(SdlRendererTest, ChineseTextDrawsInsideItsBoxAndIsCutByItsClip) {
    ASSERT_TRUE(headless.Renderer().Fonts().Available()) << "needs fonts-noto-cjk";
    auto text =
        MakeCommand(DrawCommand::Kind::Text, {360, 640}, {400, 60}, Color{255, 255, 255, 255});
    text.lines = {"你好，世界"};
    text.fontSize = 40;
    text.lineHeight = 50;
    text.hAlign = HAlign::Center;
    text.vAlign = VAlign::Middle;
    Draw({text});
    const int inside = CountNot(headless, {160, 610, 400, 60}, kBlack);
    EXPECT_GT(inside, 300);
    EXPECT_EQ(CountNot(headless, {0, 0, 720, 1280}, kBlack), inside);
    // Five wide characters of 40: about 200 wide, centred, so the outer quarters stay empty.
    EXPECT_EQ(CountNot(headless, {160, 610, 90, 60}, kBlack), 0);
    EXPECT_EQ(CountNot(headless, {470, 610, 90, 60}, kBlack), 0);

    // Clipped to its left half: nothing shows right of the clip, something left of it.
    text.clipped = true;
    text.clip = {0, 0, 360, 1280};
    Draw({text});
    EXPECT_GT(CountNot(headless, {160, 610, 200, 60}, kBlack), 100);
    EXPECT_EQ(CountNot(headless, {360, 0, 360, 1280}, kBlack), 0);

    // A clip that holds nothing draws nothing.
    text.clip = {0, 0, 0, 0};
    // clipped stays true, so an empty clip means that nothing is visible and not that there is no
    // clip.
    Draw({text});
    EXPECT_EQ(CountNot(headless, {0, 0, 720, 1280}, kBlack), 0);
}

TEST_F(SdlRendererTest, TextAlignsByLineWithinItsBox) {
    ASSERT_TRUE(headless.Renderer().Fonts().Available()) << "needs fonts-noto-cjk";
    auto text =
        MakeCommand(DrawCommand::Kind::Text, {360, 640}, {600, 300}, Color{255, 255, 255, 255});
    text.lines = {"一", "二二二"};
    text.fontSize = 30;
    text.lineHeight = 40;

    // The box spans x 60 to 660 and y 490 to 790, and two lines of 40 make a block 80 tall. Top
    // puts it at y 710 to 790, bottom at 490 to 570 and middle at 600 to 680, so each dark area is
    // a part of the box that lies clear of the block.
    struct AlignCase {
        HAlign h;
        VAlign v;
        Rect lit;
        Rect dark;
    } cases[] = {
        {HAlign::Left, VAlign::Top, {60, 710, 40, 80}, {60, 490, 600, 200}},
        {HAlign::Right, VAlign::Bottom, {600, 490, 60, 80}, {60, 600, 600, 190}},
        {HAlign::Center, VAlign::Middle, {330, 600, 60, 80}, {60, 700, 600, 90}},
    };
    for (const auto& c : cases) {
        text.hAlign = c.h;
        text.vAlign = c.v;
        Draw({text});
        EXPECT_GT(CountNot(headless, c.lit, kBlack), 30)
            << static_cast<int>(c.h) << static_cast<int>(c.v);
        EXPECT_EQ(CountNot(headless, c.dark, kBlack), 0)
            << static_cast<int>(c.h) << static_cast<int>(c.v);
    }
}

TEST_F(SdlRendererTest, AStaticFrameMakesNoNewTextTextures) {
    ASSERT_TRUE(headless.Renderer().Fonts().Available()) << "needs fonts-noto-cjk";
    auto title =
        MakeCommand(DrawCommand::Kind::Text, {360, 900}, {600, 60}, Color{255, 255, 255, 255});
    title.lines = {"第一章", "开始游戏"};
    auto gold =
        MakeCommand(DrawCommand::Kind::Text, {360, 300}, {600, 60}, Color{255, 220, 0, 255});
    gold.lines = {"金币不足"};
    list.Add(title);
    list.Add(gold);

    auto& texts = headless.Renderer().Texts();
    headless.Render(list);
    // One texture for a line, not for a command: two lines of title and one of gold.
    EXPECT_EQ(texts.TexturesCreated(), 3u);
    const auto hits = texts.Hits();
    headless.Render(list);
    headless.Render(list);
    EXPECT_EQ(texts.TexturesCreated(), 3u);
    // Two frames of three lines each find their textures in the cache: 2 x 3 = 6.
    EXPECT_EQ(texts.Hits(), hits + 6);

    // Fading (alpha only) reuses the texture; another colour or size is another texture.
    list.Clear();
    gold.color = gold.color.WithAlpha(0.5f);
    list.Add(gold);
    headless.Render(list);
    // The count stays at 3 because the cached texture does not depend on alpha, which is applied
    // when it is drawn.
    EXPECT_EQ(texts.TexturesCreated(), 3u);
    gold.color = {255, 255, 255, 255};
    gold.fontSize = 20;
    list.Clear();
    list.Add(gold);
    headless.Render(list);
    EXPECT_EQ(texts.TexturesCreated(), 4u);
}

TEST_F(SdlRendererTest, TextCacheDropsTheLeastRecentlyUsedBeyondItsBudget) {
    ASSERT_TRUE(headless.Renderer().Fonts().Available()) << "needs fonts-noto-cjk";
    auto& texts = headless.Renderer().Texts();
    const auto* first = texts.Get("常用的一行", 28, false, {255, 255, 255, 255});
    ASSERT_NE(first, nullptr);
    // One line of five wide characters sets the unit, so the budget follows the real texture size
    // instead of a fixed number of bytes.
    const std::size_t lineBytes = texts.Bytes();
    texts.SetBudget(lineBytes * 3);
    for (int i = 0; i < 20; ++i) {
        texts.Get("第" + std::to_string(i) + "行", 28, false, {255, 255, 255, 255});
        // The line drawn every frame stays; the counter lines pass through.
        texts.Get("常用的一行", 28, false, {255, 255, 255, 255});
    }
    EXPECT_LE(texts.Bytes(), lineBytes * 3);
    EXPECT_GT(texts.Evictions(), 0u);
    const auto created = texts.TexturesCreated();
    texts.Get("常用的一行", 28, false, {255, 255, 255, 255});
    EXPECT_EQ(texts.TexturesCreated(), created);
    texts.Get("第0行", 28, false, {255, 255, 255, 255});
    EXPECT_EQ(texts.TexturesCreated(), created + 1);
}

TEST_F(SdlRendererTest, GarbageCommandsAreSkippedNotFatal) {
    auto flat = MakeCommand(DrawCommand::Kind::Box, {360, 640}, {100, 100}, kRed, 0, {0, 1});
    auto negative = MakeCommand(DrawCommand::Kind::Box, {360, 640}, {-100, 100}, kRed);
    auto nan = MakeCommand(DrawCommand::Kind::Box, {360, 640}, {100, 100}, kRed);
    nan.cornerRadius = std::nanf("");
    nan.borderWidth = 1e30f;
    auto hugeText = MakeCommand(DrawCommand::Kind::Text, {360, 640}, {100, 100}, kRed);
    // The middle line is empty, and the last is not valid UTF-8: 0xff and 0xfe do not occur in
    // that encoding, and 0xc3 opens a two-byte character that is not completed.
    hugeText.lines = {"大", "", std::string("\xff\xfe broken \xc3", 12)};
    hugeText.fontSize = 1e6f;
    auto noName = MakeCommand(DrawCommand::Kind::Picture, {100, 100}, {50, 50}, kRed);
    auto nanMap = MakeCommand(DrawCommand::Kind::Box, {360, 640}, {100, 100}, kRed);
    nanMap.transform.tx = std::nanf("");
    // No pixel is checked here; the point is that the call returns and that the frames after it
    // still draw properly.
    Draw({flat, negative, nan, hugeText, noName, nanMap});

    // Far bigger than the screen, plain and turned: what is on the canvas is still drawn.
    test::WriteTwoColourPng(pictures / "white.png", 4, 4, {255, 255, 255, 255},
                            {255, 255, 255, 255});
    auto hugePicture = MakeCommand(DrawCommand::Kind::Picture, {360, 640}, {200000, 200000}, kRed);
    hugePicture.group = "sdltest";
    hugePicture.name = "white";
    Draw({hugePicture});
    EXPECT_EQ(CanvasPixel(headless, {10, 10}), kRed);
    EXPECT_EQ(CanvasPixel(headless, {710, 1270}), kRed);
    // Read from the right: the picture's middle goes to the origin, is turned there and then moved
    // to the middle of the canvas. With half a side of 100000 it covers the canvas at any angle.
    hugePicture.transform = Affine2D::Translate({360, 640}) * Affine2D::Rotate(30) *
                            Affine2D::Translate({-100000, -100000});
    // Spans x from -20 to 100020 and y from 620 to 660, so it crosses the whole canvas and reaches
    // far past the right edge.
    auto hugeBox = MakeCommand(DrawCommand::Kind::Box, {50000, 640}, {100040, 40}, kBlue, 0);
    // Its ends lie near 5e11, where neighbouring floats are 32768 apart, so an offset such as 360
    // is lost in them.
    auto giantBox = MakeCommand(DrawCommand::Kind::Box, {360, 200}, {1e12f, 40}, kBlue, 0);
    giantBox.cornerRadius = 10;
    Draw({hugePicture, hugeBox, giantBox});
    EXPECT_EQ(CanvasPixel(headless, {360, 900}), kRed);
    EXPECT_EQ(CanvasPixel(headless, {360, 640}), kBlue);
    EXPECT_EQ(CanvasPixel(headless, {360, 670}), kRed);
    EXPECT_EQ(CanvasPixel(headless, {10, 200}), kBlue);
}

TEST(SdlHeadlessScreenshot, WritesAValidPngOfTheCanvas) {
    SdlHeadless headless;
    ASSERT_TRUE(headless.Ok());
    const auto dir = test::MakeTempDir("quistel-sdl-shot");
    DrawList list;
    list.Add(test::MakeCommand(DrawCommand::Kind::Box, {100, 100}, {50, 50}, kRed));
    const auto file = dir / "screenshot.png";
    ASSERT_TRUE(headless.SaveScreenshot(list, file));
    // Saving again replaces the picture and leaves no temporary file behind.
    ASSERT_TRUE(headless.SaveScreenshot(list, file));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);

    // The first bytes are compared separately from the decoding, because IMG_Load also accepts
    // other formats and would not notice a wrong one.
    std::FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, f), 8u);
    std::fclose(f);
    const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ(std::memcmp(signature, png, 8), 0);

    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 720);
    EXPECT_EQ(loaded->h, 1280);
    // The decoder picks the surface format, so the pixels are brought to a known 4-byte layout
    // before one is read.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    Uint32 pixel = 0;
    // Canvas (100, 100) is row 1180 from the top; rows are stepped by pitch, as they may be
    // padded.
    std::memcpy(&pixel,
                static_cast<std::uint8_t*>(rgba->pixels) + (1280 - 100) * rgba->pitch + 100 * 4, 4);
    Color c;
    SDL_GetRGBA(pixel, rgba->format, &c.r, &c.g, &c.b, &c.a);
    EXPECT_EQ(c, kRed);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);

    ScopedLogCapture log;
    // /proc is a virtual file system where no such folder can be made, so writing fails whoever
    // runs the test.
    EXPECT_FALSE(headless.SaveScreenshot(list, "/proc/no/such/dir/shot.png"));
    EXPECT_FALSE(log.Texts().empty());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// A line the labels measured to fill its box exactly must not come out wider at a window size
// whose scale makes the font's pixel size fractional (540 x 960 draws size 22 at 16.5 px).
TEST(SdlHeadlessOutput, TextMeasuredToFillItsBoxStaysInsideItAtEveryWindowSize) {
    struct Output {
        int width, height;
    };
    const std::string line = "国今天Quistel咖啡店Good回国";
    for (const Output output : {Output{540, 960}, Output{720, 1280}, Output{632, 1124},
                                Output{1080, 1920}, Output{1366, 768}}) {
        // The measurer option is left at its default, unlike in the letterbox test, as the width
        // below comes from the current measurer.
        SdlHeadless::Options options;
        options.width = output.width;
        options.height = output.height;
        SdlHeadless headless(options);
        ASSERT_TRUE(headless.Ok());
        ASSERT_TRUE(headless.Renderer().Fonts().Available()) << "needs fonts-noto-cjk";
        for (const float fontSize : {22.0f, 30.0f, 26.0f, 19.6f, 35.0f}) {
            SCOPED_TRACE(std::to_string(output.width) + "x" + std::to_string(output.height) +
                         " at size " + std::to_string(fontSize));
            const float width = TextMeasurer::Current().Width(line, fontSize);
            auto text = MakeCommand(DrawCommand::Kind::Text, {360, 640}, {width, fontSize * 2},
                                    Color{255, 255, 255, 255});
            text.lines = {line};
            text.fontSize = fontSize;
            text.lineHeight = fontSize * 1.3f;
            text.hAlign = HAlign::Left;
            text.vAlign = VAlign::Middle;
            DrawList list;
            list.Add(text);
            headless.Render(list);
            const auto box = headless.Renderer().CurrentLetterbox().ToPixelRect(
                {360 - width / 2, 640 - fontSize, width, fontSize * 2});
            // The scan goes 12 pixels past the box on both sides. With box.x = 100 and box.w = 50,
            // columns 99 to 150 count as inside, so a lit pixel at 151 or beyond is an overflow.
            int inside = 0, outside = 0;
            for (int y = box.y; y < box.y + box.h; ++y)
                for (int x = box.x - 12; x < box.x + box.w + 12; ++x) {
                    if (headless.PixelAt(x, y) == kBlack) continue;
                    // One pixel each side for where the box's edge falls inside a pixel.
                    (x >= box.x - 1 && x <= box.x + box.w ? inside : outside) += 1;
                }
            EXPECT_GT(inside, 0);
            EXPECT_EQ(outside, 0);
        }
    }
}

TEST(SdlHeadlessOutput, AnyOutputSizeIsLetterboxed) {
    SdlHeadless::Options options;
    options.width = 1920;
    options.height = 1080;
    options.installMeasurer = false;
    SdlHeadless headless(options);
    ASSERT_TRUE(headless.Ok());
    DrawList list;
    // A box over the whole canvas and past it: only the canvas area shows it.
    list.Add(test::MakeCommand(DrawCommand::Kind::Box, {360, 640}, {2000, 2000}, kRed));
    headless.Render(list);
    // 1080 / 1280 = 0.84375 is the smaller scale, so the canvas becomes 607.5 pixels wide, from x
    // 656.25 to 1263.75. The probes at 660 and 650 lie on either side of the left edge, and 1270
    // lies just past the right one.
    EXPECT_EQ(headless.PixelAt(960, 540), kRed);
    EXPECT_EQ(headless.PixelAt(660, 10), kRed);
    EXPECT_EQ(headless.PixelAt(650, 540), (Color{24, 24, 28, 255}));
    EXPECT_EQ(headless.PixelAt(1270, 540), (Color{24, 24, 28, 255}));
}

}  // namespace
}  // namespace quistel
