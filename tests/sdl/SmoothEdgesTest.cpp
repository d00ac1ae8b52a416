#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/ResourceLoader.h"
#include "engine/sdl/SdlHeadless.h"
#include "sdl/SdlTestSupport.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

constexpr float kPi = 3.14159265358979f;

// A rounded box as a DrawCommand draws it: the fill is red and the border blue, so on black
// the red channel tells the fill's coverage and the blue one the border's.
struct Shape {
    const char* what;
    Vec2 centre;
    Vec2 size;
    float radius;
    float border;
    float rotation = 0;
    float scale = 1;
    std::uint8_t fillAlpha = 255;
    std::uint8_t borderAlpha = 255;
};

float RoundedRectDistance(Vec2 p, Vec2 half, float radius) {
    const float qx = std::abs(p.x) - (half.x - radius), qy = std::abs(p.y) - (half.y - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The exact geometry of a shape in pixels of the 720 x 1280 picture: signed distances to its
// outer and inner edges in pixels, and how much of a pixel each covers.
class ShapeGeometry {
  public:
    explicit ShapeGeometry(const Shape& s)
        : shape_(s),
          toLocal_((test::MakeCommand(DrawCommand::Kind::Box, s.centre, s.size, {}, s.rotation,
                                      {s.scale, s.scale})
                        .transform *
                    Affine2D::Translate({s.size.x / 2, s.size.y / 2}))
                       .Inverse()),
          outerHalf_{s.size.x / 2, s.size.y / 2},
          innerHalf_{s.size.x / 2 - s.border, s.size.y / 2 - s.border},
          innerRadius_(std::max(s.radius - s.border, 0.0f)) {}

    Vec2 Local(float px, float py) const { return toLocal_.Apply({px, 1280 - py}); }
    float Outer(Vec2 local) const {
        return RoundedRectDistance(local, outerHalf_, shape_.radius) * shape_.scale;
    }
    float Inner(Vec2 local) const {
        return RoundedRectDistance(local, innerHalf_, innerRadius_) * shape_.scale;
    }

    // Coverage of the pixel by the outer and the inner shape, from 16 x 16 samples near an edge.
    void Cover(int px, int py, float& outer, float& inner) const {
        const Vec2 centre = Local(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
        const float dOuter = Outer(centre), dInner = Inner(centre);
        outer = dOuter < -0.75f ? 1.0f : (dOuter > 0.75f ? 0.0f : -1.0f);
        inner = dInner < -0.75f ? 1.0f : (dInner > 0.75f ? 0.0f : -1.0f);
        if (outer >= 0 && inner >= 0) return;
        int inOuter = 0, inInner = 0;
        for (int sy = 0; sy < 16; ++sy) {
            for (int sx = 0; sx < 16; ++sx) {
                const Vec2 p = Local(static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / 16,
                                     static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / 16);
                inOuter += Outer(p) < 0 ? 1 : 0;
                inInner += Inner(p) < 0 ? 1 : 0;
            }
        }
        if (outer < 0) outer = static_cast<float>(inOuter) / 256;
        if (inner < 0) inner = static_cast<float>(inInner) / 256;
    }

    float OuterArea() const { return Area(shape_.size, shape_.radius); }
    float InnerArea() const {
        return Area({shape_.size.x - 2 * shape_.border, shape_.size.y - 2 * shape_.border},
                    innerRadius_);
    }

  private:
    float Area(Vec2 size, float radius) const {
        return (size.x * size.y - (4 - kPi) * radius * radius) * shape_.scale * shape_.scale;
    }

    Shape shape_;
    Affine2D toLocal_;
    Vec2 outerHalf_, innerHalf_;
    float innerRadius_;
};

class SmoothEdgesTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(headless.Ok()); }
    void Draw(const DrawCommand& cmd) {
        DrawList list;
        list.Add(cmd);
        headless.Render(list);
    }

    SdlHeadless headless;
};

TEST_F(SmoothEdgesTest, RoundedShapesCoverEachPixelAsMuchAsTheyReallyDo) {
    const Shape shapes[] = {
        {"circle", {200, 300}, {80, 80}, 40, 0},
        {"pill", {360, 500}, {240, 50}, 25, 0},
        {"small circle", {100, 1000}, {12, 12}, 6, 0},
        {"bordered panel", {360, 800}, {300, 120}, 16, 4},
        {"ring", {560, 300}, {120, 120}, 60, 6, 0, 1, 0, 255},
        {"hairline border", {360, 1150}, {200, 80}, 20, 1},
        {"border wider than the corner", {170, 1150}, {100, 80}, 5, 12},
        {"see-through panel, see-through border", {360, 1000}, {260, 100}, 30, 5, 0, 1, 128, 160},
        {"see-through circle", {600, 1000}, {90, 90}, 45, 0, 0, 1, 100, 0},
        {"turned pill", {360, 640}, {240, 60}, 30, 0, 30},
        {"turned see-through panel", {200, 640}, {160, 90}, 20, 3, -15, 1, 140, 255},
        {"shrunk circle", {560, 640}, {100, 100}, 50, 0, 0, 0.77f},
        {"shrunk ring", {560, 800}, {100, 100}, 50, 5, 0, 0.85f, 0, 255},
        {"circle too big for a corner mask", {360, 640}, {600, 600}, 300, 3},
        // Square corners and corners tighter than their border, as a panel popping in scales them.
        {"shrunk see-through square", {360, 640}, {100, 60}, 0, 0, 0, 0.9f, 128},
        {"turned see-through square, bordered", {360, 640}, {100, 60}, 0, 4, 20, 1, 128, 128},
        {"turned see-through panel, thin corner", {360, 640}, {100, 60}, 2.5f, 4, 20, 1, 128, 128},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.what);
        auto box = test::MakeCommand(DrawCommand::Kind::Box, s.centre, s.size,
                                     Color{255, 0, 0, s.fillAlpha}, s.rotation, {s.scale, s.scale});
        box.cornerRadius = s.radius;
        box.borderWidth = s.border;
        box.borderColor = {0, 0, 255, s.borderAlpha};
        Draw(box);

        const ShapeGeometry shape(s);
        // A see-through colour over black comes out within one step of its alpha; the middle
        // shows which, and coverage is measured against that.
        const Color middle =
            headless.PixelAt(static_cast<int>(s.centre.x), static_cast<int>(1280 - s.centre.y));
        ASSERT_NEAR(middle.r, s.fillAlpha, 1);
        const float fillFull = middle.r, borderFull = s.border > 0 ? s.borderAlpha : 0;
        float worst = 0, fillSum = 0, borderSum = 0;
        int partial = 0, paintedOutside = 0, interiorWrong = 0, tooOpaque = 0;
        for (int py = 0; py < 1280; ++py) {
            for (int px = 0; px < 720; ++px) {
                const Color got = headless.PixelAt(px, py);
                const Vec2 centre =
                    shape.Local(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
                const float dOuter = shape.Outer(centre), dInner = shape.Inner(centre);
                if (dOuter > 1.0f) {
                    paintedOutside += got == Color{0, 0, 0, 255} ? 0 : 1;
                    continue;
                }
                float outer = 0, inner = 0;
                shape.Cover(px, py, outer, inner);
                const float wantRed = fillFull * inner, wantBlue = borderFull * (outer - inner);
                worst = std::max({worst, std::abs(static_cast<float>(got.r) - wantRed) / 255,
                                  std::abs(static_cast<float>(got.b) - wantBlue) / 255});
                if (fillFull > 0) fillSum += static_cast<float>(got.r) / fillFull;
                if (borderFull > 0) borderSum += static_cast<float>(got.b) / borderFull;
                // Where a feather meets the fill or the border meets the fill, nothing may be
                // laid twice: no pixel is more opaque than the colour itself.
                tooOpaque += got.r > fillFull + 1 || got.b > borderFull + 1 ? 1 : 0;
                const bool inFill = dInner < -1.0f;
                const bool inBorder = dOuter < -1.0f && dInner > 1.0f;
                if ((inFill && (std::abs(got.r - fillFull) > 1 || got.b != 0)) ||
                    (inBorder && (std::abs(got.b - borderFull) > 1 || got.r != 0)))
                    ++interiorWrong;
                const bool between =
                    (got.r > 0 && got.r + 1 < fillFull) || (got.b > 0 && got.b + 1 < borderFull);
                partial += between ? 1 : 0;
            }
        }
        const float perimeter =
            2 * (s.size.x + s.size.y) * s.scale - (8 - 2 * kPi) * s.radius * s.scale;
        EXPECT_EQ(paintedOutside, 0);
        EXPECT_EQ(interiorWrong, 0);
        EXPECT_EQ(tooOpaque, 0);
        // Most pixels a curve runs through show part of it, not all or nothing.
        EXPECT_GT(static_cast<float>(partial), 2 * kPi * s.radius * s.scale * 0.5f);
        EXPECT_LT(worst, 0.2f);
        // On average an edge is within a few hundredths of a pixel of where it should be.
        if (fillFull > 0) {
            EXPECT_NEAR(fillSum, shape.InnerArea(), perimeter * 0.04f);
        }
        if (borderFull > 0) {
            EXPECT_NEAR(borderSum, shape.OuterArea() - shape.InnerArea(), perimeter * 0.08f);
        }
    }
}

// A template's garbage scale or size makes shapes billions of pixels across: what shows of them
// is still drawn, and a frame with them still ends.
TEST_F(SmoothEdgesTest, ShapesFarBiggerThanTheScreenDrawWhatShowsOfThem) {
    const Shape shapes[] = {
        {"panel scaled ten billion times", {360, 640}, {100, 60}, 10, 3, 0, 1e10f},
        {"circle a billion pixels across, scaled", {360, 640}, {1e9f, 1e9f}, 5e8f, 3, 0, 1.5f},
        {"circle a billion pixels across, turned", {360, 640}, {1e9f, 1e9f}, 5e8f, 3, 10},
        {"square of 1e30, scaled", {360, 640}, {1e30f, 1e30f}, 1e29f, 3, 0, 2},
        {"bar a million pixels long, turned", {360, 640}, {1e6f, 40}, 10, 0, 10},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.what);
        auto box = test::MakeCommand(DrawCommand::Kind::Box, s.centre, s.size,
                                     Color{255, 0, 0, 255}, s.rotation, {s.scale, s.scale});
        box.cornerRadius = s.radius;
        box.borderWidth = s.border;
        box.borderColor = {0, 0, 255, 255};
        Draw(box);
        EXPECT_EQ(headless.PixelAt(360, 640), (Color{255, 0, 0, 255}));
        if (s.size.y > 1000) {
            EXPECT_EQ(headless.PixelAt(0, 0), (Color{255, 0, 0, 255}));
            EXPECT_EQ(headless.PixelAt(719, 1279), (Color{255, 0, 0, 255}));
        }
    }
    // The bar keeps its width where it crosses the screen.
    for (int py = 0; py < 1280; ++py) {
        const float distance =
            std::abs(static_cast<float>(640 - py) - 0.5f) * std::cos(10 * kPi / 180) - 20;
        const Color got = headless.PixelAt(360, py);
        if (distance > 1) {
            EXPECT_EQ(got, (Color{0, 0, 0, 255})) << py;
        }
        if (distance < -1) {
            EXPECT_EQ(got, (Color{255, 0, 0, 255})) << py;
        }
    }
}

TEST_F(SmoothEdgesTest, AStaticFrameMakesNoNewCornerMasks) {
    DrawList list;
    for (int i = 0; i < 12; ++i) {
        auto pill =
            test::MakeCommand(DrawCommand::Kind::Box, {360, 100 + 90 * static_cast<float>(i)},
                              {300, 60}, Color{static_cast<std::uint8_t>(20 * i), 90, 160, 255});
        pill.cornerRadius = 30;
        pill.borderWidth = 2;
        pill.borderColor = {250, 250, 250, 255};
        list.Add(pill);
    }
    auto& masks = headless.Renderer().Masks();
    headless.Render(list);
    // Colour is no part of a mask: twelve pills of one shape share one.
    EXPECT_EQ(masks.MasksMade(), 1u);
    headless.Render(list);
    EXPECT_EQ(masks.MasksMade(), 1u);
}

}  // namespace
}  // namespace quistel
