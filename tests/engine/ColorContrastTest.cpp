/*
 * Holds the colour contrast maths to known numbers: the ratio of a pair, the least ratio a line of
 * text must reach, luminance, and the colour seen when one is laid over another. The tables run
 * through one loop each, and SCOPED_TRACE names the case that failed. Colours enter as text
 * through the local Hex, while ColorContrast::Hex goes the other way and writes a colour as text.
 */
#include <gtest/gtest.h>

#include "engine/ColorContrast.h"

namespace quistel {
namespace {

// The text must be a colour that FromHex can read, as the result is dereferenced at once.
Color Hex(const char* text) {
    return *Color::FromHex(text);
}

TEST(ColorContrastTest, KnownPairsHaveTheirPublishedRatiosInEitherOrder) {
    struct Case {
        const char* a;
        const char* b;
        double ratio;
    };
    const Case cases[] = {
        {"#000000", "#FFFFFF", 21.0},
        {"#777777", "#FFFFFF", 4.48},  // the grey just too light for small text on white
        {"#767676", "#FFFFFF", 4.54},  // and the one just dark enough
        {"#FFFFFF", "#FF8A80", 2.28},
        {"#4A3B36", "#4A3B36", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " on " + c.b);
        // The tolerance of 0.01 is narrower than the 0.06 between the two greys, so 4.48 and 4.54
        // stay on their own sides of 4.5.
        EXPECT_NEAR(ColorContrast::Ratio(Hex(c.a), Hex(c.b)), c.ratio, 0.01);
        EXPECT_DOUBLE_EQ(ColorContrast::Ratio(Hex(c.a), Hex(c.b)),
                         ColorContrast::Ratio(Hex(c.b), Hex(c.a)));
    }
}

TEST(ColorContrastTest, ALoneSymbolIsHeldAsAPictureAndAnythingWithWordsAsText) {
    struct Case {
        const char* line;
        double least;
    };
    // Being a single character is not enough: 体, A, 7 and the full-width question mark are held to
    // 4.5 like words, and so are two stars and an empty line.
    const Case cases[] = {
        {"★", 3},  {"✿", 3},   {"▶", 3},   {"+", 3},     {"×", 3},
        {"体", 4.5}, {"A", 4.5}, {"7", 4.5}, {"+1", 4.5}, {"★★", 4.5},
        {"", 4.5}, {"？", 4.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ColorContrast::MinimumRatioFor(c.line), c.least);
    }
}

TEST(ColorContrastTest, LuminanceWeighsGreenMostAndIgnoresAlpha) {
    EXPECT_NEAR(ColorContrast::RelativeLuminance(Hex("#FF0000")), 0.2126, 1e-9);
    EXPECT_NEAR(ColorContrast::RelativeLuminance(Hex("#00FF00")), 0.7152, 1e-9);
    EXPECT_NEAR(ColorContrast::RelativeLuminance(Hex("#0000FF")), 0.0722, 1e-9);
    // The dark end of the curve is a straight line, not the power law.
    EXPECT_NEAR(ColorContrast::RelativeLuminance(Hex("#0A0A0A")), 10 / 255.0 / 12.92, 1e-9);
    EXPECT_DOUBLE_EQ(ColorContrast::RelativeLuminance(Hex("#80808000")),
                     ColorContrast::RelativeLuminance(Hex("#808080")));
}

TEST(ColorContrastTest, ASeeThroughColourIsLaidOverWhatItCovers) {
    struct Case {
        const char* top;
        const char* bottom;
        const char* seen;
    };
    // Each channel is mixed by alpha / 255 and rounded: with alpha 0x40 = 64, the last case's
    // green goes 112 + (255 - 112) * 64 / 255 = 147.9, which gives 148 = 0x94.
    const Case cases[] = {
        {"#00000080", "#FFFFFF", "#7F7F7F"},
        {"#FF000000", "#00FF00", "#00FF00"},
        {"#FF0000FF", "#00FF00", "#FF0000"},
        {"#FFFFFF40", "#FF7064", "#FF948B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.top) + " over " + c.bottom);
        EXPECT_EQ(ColorContrast::Hex(ColorContrast::Over(Hex(c.top), Hex(c.bottom))), c.seen);
    }
}

TEST(ColorContrastTest, HexNamesAlphaOnlyWhenSeeThrough) {
    EXPECT_EQ(ColorContrast::Hex(Hex("#D9534AFF")), "#D9534A");
    EXPECT_EQ(ColorContrast::Hex(Hex("#0000008C")), "#0000008C");
}

}  // namespace
}  // namespace quistel
