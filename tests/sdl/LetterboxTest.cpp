/*
 * Checks the mapping between the 720 by 1280 canvas and outputs of other sizes, in both
 * directions. Each FitCase gives an output size with the scale and offsets expected of
 * Letterbox::Fit, and both LetterboxFit tests run over the whole list; the two plain tests take a
 * 1920 by 1080 output and an empty one. Expected pixels are worked out from the case's own
 * numbers, so a wrong row fails as surely as a wrong mapping.
 */
#include <gtest/gtest.h>

#include "engine/sdl/Letterbox.h"

namespace quistel {
namespace {

// Scale is the smaller of width / 720 and height / 1280, and an offset is half of what the scaled
// canvas leaves over. For 1920 by 1080 that is 1080 / 1280 = 0.84375, a view 607.5 wide and (1920
// - 607.5) / 2 = 656.25 on either side.
struct FitCase {
    int width;
    int height;
    float scale;
    float offsetX;
    float offsetY;
};

class LetterboxFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFit, CornersLandOnTheViewAndMapBack) {
    const auto& c = GetParam();
    const auto box = Letterbox::Fit(c.width, c.height);
    EXPECT_FLOAT_EQ(box.Scale(), c.scale);
    EXPECT_FLOAT_EQ(box.OffsetX(), c.offsetX);
    EXPECT_FLOAT_EQ(box.OffsetY(), c.offsetY);

    // Canvas y goes up, pixel y goes down: the canvas's bottom-left is the view's lower-left pixel
    // corner.
    const float right = c.offsetX + 720 * c.scale, bottom = c.offsetY + 1280 * c.scale;
    const struct {
        Vec2 canvas;
        Vec2 pixel;
    } corners[] = {{{0, 0}, {c.offsetX, bottom}},
                   {{720, 0}, {right, bottom}},
                   {{0, 1280}, {c.offsetX, c.offsetY}},
                   {{720, 1280}, {right, c.offsetY}},
                   {{360, 640}, {(c.offsetX + right) / 2, (c.offsetY + bottom) / 2}}};
    for (const auto& corner : corners) {
        const Vec2 p = box.ToPixel(corner.canvas);
        EXPECT_NEAR(p.x, corner.pixel.x, 1e-3) << corner.canvas.x << "," << corner.canvas.y;
        EXPECT_NEAR(p.y, corner.pixel.y, 1e-3) << corner.canvas.x << "," << corner.canvas.y;
        // The corners lie exactly on the view's border, so the border itself must count as inside.
        const auto back = box.ToCanvas(p);
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(back->x, corner.canvas.x, 1e-2);
        EXPECT_NEAR(back->y, corner.canvas.y, 1e-2);
    }

    // Any pixel inside the view maps back onto itself.
    const Vec2 inside{c.offsetX + 0.3f * 720 * c.scale, c.offsetY + 0.8f * 1280 * c.scale};
    const auto canvas = box.ToCanvas(inside);
    ASSERT_TRUE(canvas.has_value());
    EXPECT_NEAR(canvas->x, 0.3f * 720, 1e-2);
    // 0.8 of the way down the view is 0.2 of the way up the canvas, y = 256.
    EXPECT_NEAR(canvas->y, 0.2f * 1280, 1e-2);
    const Vec2 again = box.ToPixel(*canvas);
    EXPECT_NEAR(again.x, inside.x, 1e-3);
    EXPECT_NEAR(again.y, inside.y, 1e-3);
}

TEST_P(LetterboxFit, BarsRejectAndClampToTheEdge) {
    const auto& c = GetParam();
    const auto box = Letterbox::Fit(c.width, c.height);
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    const float midY = h / 2, midX = w / 2;
    // Without side bars there is no pixel two beyond the view that is still in the output, so the
    // block is skipped.
    if (c.offsetX >= 2) {
        EXPECT_FALSE(box.ToCanvas({c.offsetX - 2, midY}).has_value());
        EXPECT_FALSE(box.ToCanvas({w - c.offsetX + 2, midY}).has_value());
        const Vec2 clamped = box.ToCanvasClamped({1, midY});
        EXPECT_FLOAT_EQ(clamped.x, 0);
    }
    if (c.offsetY >= 2) {
        EXPECT_FALSE(box.ToCanvas({midX, c.offsetY - 2}).has_value());
        EXPECT_FALSE(box.ToCanvas({midX, h - c.offsetY + 2}).has_value());
        const Vec2 clamped = box.ToCanvasClamped({midX, 1});
        // Pixel row 1 is in the top bar, and the top of the canvas is its largest y.
        EXPECT_FLOAT_EQ(clamped.y, 1280);
    }
    EXPECT_FALSE(box.ToCanvas({-5, -5}).has_value());
    EXPECT_FALSE(box.ToCanvas({w + 5, h + 5}).has_value());

    const auto view = box.Viewport();
    // A view of 607.5 pixels has no whole width, hence the tolerance of one; the bounds below have
    // none, since the view may not reach outside the output.
    EXPECT_NEAR(view.w, 720 * c.scale, 1.0);
    EXPECT_NEAR(view.h, 1280 * c.scale, 1.0);
    EXPECT_GE(view.x, 0);
    EXPECT_GE(view.y, 0);
    EXPECT_LE(view.x + view.w, c.width);
    EXPECT_LE(view.y + view.h, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    WindowSizes, LetterboxFit,
    ::testing::Values(FitCase{720, 1280, 1, 0, 0},                // exact
                      FitCase{1080, 1920, 1.5f, 0, 0},            // HiDPI phone shape
                      FitCase{1920, 1080, 0.84375f, 656.25f, 0},  // landscape: side bars
                      FitCase{400, 400, 0.3125f, 87.5f, 0},       // square: side bars
                      FitCase{720, 1600, 1, 0, 160}));            // tall: top and bottom bars

TEST(Letterbox, ClipRectangleCoversItsPixelsAndStaysOnTheCanvas) {
    const auto box = Letterbox::Fit(1920, 1080);
    // The whole canvas and more: cut to the view.
    const auto all = box.ToPixelRect({-100, -100, 2000, 2000});
    const auto view = box.Viewport();
    EXPECT_EQ(all.x, view.x);
    EXPECT_EQ(all.y, view.y);
    EXPECT_EQ(all.w, view.w);
    EXPECT_EQ(all.h, view.h);
    // The top half of the canvas is the upper half of the view.
    const auto top = box.ToPixelRect({0, 640, 720, 640});
    // The rectangle's y is its lower edge, so it spans canvas y 640 to 1280, and 640 * 0.84375 =
    // 540 rows.
    EXPECT_EQ(top.y, 0);
    EXPECT_NEAR(top.h, 540, 1);
    // Nothing left of a rectangle entirely off the canvas.
    const auto off = box.ToPixelRect({800, 0, 100, 100});
    EXPECT_EQ(off.w, 0);
}

TEST(Letterbox, AnEmptyOutputMapsNothing) {
    const auto box = Letterbox::Fit(0, 0);
    // With no pixels there is no scale to divide by, so even the origin is refused.
    EXPECT_FALSE(box.ToCanvas({0, 0}).has_value());
    EXPECT_EQ(box.Viewport().w, 0);
}

}  // namespace
}  // namespace quistel
