#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/TextMeasurer.h"
#include "engine/sdl/FontCache.h"
#include "engine/sdl/SdlHeadless.h"
#include "engine/sdl/TtfTextMeasurer.h"
#include "platform/Log.h"
#include "sdl/SdlTestSupport.h"

namespace quistel {
namespace {

TEST(TtfTextMeasurer, MeasuresWithTheRealFont) {
    auto fonts = std::make_shared<FontCache>();
    ASSERT_TRUE(fonts->Available()) << "needs fonts-noto-cjk";
    TtfTextMeasurer measurer(fonts);
    EXPECT_TRUE(measurer.UsesFont());
    // Chinese characters are one em wide; Latin letters are proportional, narrower than the
    // fixed metric's half em for an "i" and wider for an "M".
    EXPECT_NEAR(measurer.Width("金币不足", 40), 160, 2);
    EXPECT_LT(measurer.Width("iiii", 40), 4 * 20);
    EXPECT_GT(measurer.Width("MMMM", 40), 4 * 20);
    // Width scales with the size, also between whole pixel sizes, and bold is not narrower.
    EXPECT_NEAR(measurer.Width("开始游戏 Start", 56), 2 * measurer.Width("开始游戏 Start", 28), 3);
    const float between = measurer.Width("开始游戏", 28.5f);
    EXPECT_GT(between, measurer.Width("开始游戏", 28));
    EXPECT_LT(between, measurer.Width("开始游戏", 29));
    EXPECT_GE(measurer.Width("Start", 28, true), measurer.Width("Start", 28));
    // Nothing to measure is nothing wide; garbage sizes are no width rather than a fault.
    EXPECT_EQ(measurer.Width("", 28), 0);
    EXPECT_EQ(measurer.Width("字", 0), 0);
    EXPECT_EQ(measurer.Width("字", -5), 0);
    EXPECT_EQ(measurer.Width("字", std::nanf("")), 0);
    EXPECT_NEAR(measurer.Width("字", 1e7f), 1e7f, 1e5f);
    EXPECT_GT(measurer.Width(std::string("\xe4\xb8", 2), 28),
              0);  // a torn character still has a width
    // Measured once, remembered after.
    const auto cached = measurer.CachedWidths();
    measurer.Width("金币不足", 40);
    EXPECT_EQ(measurer.CachedWidths(), cached);
}

TEST(FontCache, OpensEachSizeOnceAndDropsOldSizes) {
    FontCache fonts;
    ASSERT_TRUE(fonts.Available()) << "needs fonts-noto-cjk";
    TTF_Font* a = fonts.Get(28, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(fonts.Get(28, false), a);
    EXPECT_NE(fonts.Get(28, true), a);
    EXPECT_EQ(TTF_FontHeight(fonts.Get(100000, false)),
              TTF_FontHeight(fonts.Get(FontCache::kMaxPixelSize, false)));
    for (int size = 10; size < 60; ++size) fonts.Get(size, false);
    EXPECT_LE(fonts.OpenCount(), 24u);
}

// Whether two rendered lines are the same picture, pixel for pixel.
bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    if (a == nullptr || b == nullptr || a->w != b->w || a->h != b->h ||
        a->format->format != b->format->format)
        return false;
    const auto row = static_cast<std::size_t>(a->w) * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(
                static_cast<const char*>(a->pixels) + static_cast<std::ptrdiff_t>(y) * a->pitch,
                static_cast<const char*>(b->pixels) + static_cast<std::ptrdiff_t>(y) * b->pitch,
                row) != 0)
            return false;
    return true;
}

TEST(FontCache, AllSizesShareOneFacePerWeightAndDrawAsAFaceOpenedAtTheirSize) {
    FontCache fonts;
    ASSERT_TRUE(fonts.Available()) << "needs fonts-noto-cjk";
    const FontFiles& files = fonts.Files();
    const std::string text = "对了，楼道的灯坏了好几天 Start 123";
    struct Visit {
        int pixelSize;
        bool bold;
    };
    // Sizes come and go in any order, back to one already used, between the weights too.
    const Visit visits[] = {{28, false}, {40, true}, {12, false}, {28, false},
                            {97, false}, {28, true}, {30, false}, {FontCache::kMaxPixelSize, false},
                            {29, false}, {28, false}};
    for (const Visit& v : visits) {
        SCOPED_TRACE(std::to_string(v.pixelSize) + (v.bold ? " bold" : ""));
        TTF_Font* font = fonts.Get(v.pixelSize, v.bold);
        ASSERT_NE(font, nullptr);
        FontPtr own(TTF_OpenFontIndex((v.bold ? files.bold : files.regular).c_str(), v.pixelSize,
                                      files.faceIndex));
        ASSERT_NE(own, nullptr);
        TTF_SetFontHinting(own.get(), TTF_HINTING_LIGHT);
        EXPECT_EQ(TTF_FontHeight(font), TTF_FontHeight(own.get()));
        EXPECT_EQ(TTF_FontAscent(font), TTF_FontAscent(own.get()));
        int sharedWidth = 0, ownWidth = 0;
        ASSERT_EQ(TTF_SizeUTF8(font, text.c_str(), &sharedWidth, nullptr), 0);
        ASSERT_EQ(TTF_SizeUTF8(own.get(), text.c_str(), &ownWidth, nullptr), 0);
        EXPECT_EQ(sharedWidth, ownWidth);
        const SDL_Color white{255, 255, 255, 255};
        SurfacePtr shared(TTF_RenderUTF8_Blended(font, text.c_str(), white));
        SurfacePtr reference(TTF_RenderUTF8_Blended(own.get(), text.c_str(), white));
        EXPECT_TRUE(SamePixels(shared.get(), reference.get()));
    }
    // Each open of the CJK collection costs megabytes: one for each weight, whatever the sizes.
    EXPECT_LE(fonts.OpenCount(), 2u);
}

TEST(FontCache, MissingFontFallsBackToTheFixedMetricAndBoxes) {
    ScopedLogCapture log;
    FontFiles files;
    files.regular = "/nonexistent/quistel-font-regular.ttc";
    files.bold = "/nonexistent/quistel-font-bold.ttc";
    auto fonts = std::make_shared<FontCache>(files);
    EXPECT_FALSE(fonts->Available());
    EXPECT_EQ(fonts->Get(28, false), nullptr);
    FontCache again(files);
    int lines = 0;
    for (const auto& text : log.Texts())
        lines += text.starts_with("font missing: /nonexistent/quistel-font-regular.ttc") ? 1 : 0;
    EXPECT_EQ(lines, 1);

    TtfTextMeasurer measurer(fonts);
    FixedTextMeasurer fixed;
    EXPECT_FALSE(measurer.UsesFont());
    EXPECT_EQ(measurer.Width("金币 ok", 30), fixed.Width("金币 ok", 30));

    // Text still shows where it would be, as plain boxes in its colour.
    SdlHeadless::Options options;
    options.fonts = files;
    options.installMeasurer = false;
    SdlHeadless headless(options);
    ASSERT_TRUE(headless.Ok());
    DrawList list;
    auto text = test::MakeCommand(DrawCommand::Kind::Text, {360, 640}, {400, 40},
                                  Color{255, 255, 255, 255});
    text.lines = {"金币不足"};
    text.fontSize = 30;
    text.lineHeight = 40;
    list.Add(text);
    headless.Render(list);
    const Color black{0, 0, 0, 255};
    EXPECT_NE(test::CanvasPixel(headless, {175, 640}), black);
    EXPECT_NE(test::CanvasPixel(headless, {275, 640}), black);
    EXPECT_EQ(test::CanvasPixel(headless, {300, 640}), black);  // 4 x 30 from the left edge at 160
    EXPECT_EQ(headless.Renderer().Texts().TexturesCreated(), 0u);
}

}  // namespace
}  // namespace quistel
