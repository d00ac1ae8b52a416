#include <gtest/gtest.h>

#include <memory>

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
