/*
 * Checks how text is cut into lines: pure breaking first, then a label that measures and draws
 * with it. Tables of cases pass a text and a width to LineBreaker::Break and compare the lines,
 * once with plain breaking and once with the style flag that evens out the last two lines. One
 * test sweeps a chat text over many widths and checks rules instead of fixed lines. Measurers
 * whose whole pieces differ in width from the sum of their characters check that lines still fit
 * and that few pieces are measured. The label tests go through the scene and, last, through the
 * engine's draw list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "engine/TextMeasurer.h"
#include "engine/Utf8.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LineBreaker.h"
#include "engine/widgets/TextFitter.h"

namespace quistel {
namespace {

using Lines = std::vector<std::string>;

// Font size 10: a Chinese character or full-width mark is 10 wide, a Latin letter 5.
struct BreakCase {
    // Names the rule under test. It is what a failure shows, since the generated test names carry
    // just an index.
    const char* what;
    std::string text;
    float width;
    // Exact bytes of each line: spaces at a break are gone, spaces inside a line stay.
    Lines expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BreakCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.what;
}

// A type of its own, apart from BalanceTable, because a suite runs all its values through one test
// body and so with one style.
class LineBreakerTable : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakerTable, Breaks) {
    const auto& c = GetParam();
    // The style gives the font size alone, so balancing is off and each line takes as much as the
    // rules let it.
    EXPECT_EQ(LineBreaker::Break(c.text, c.width, {10}, FixedTextMeasurer{}), c.expected) << c.what;
}

class BalanceTable : public ::testing::TestWithParam<BreakCase> {};

// The third style field turns balancing on. These cases differ from the first table in that a last
// line with one lone character is refilled from the line above it.
TEST_P(BalanceTable, Breaks) {
    const auto& c = GetParam();
    EXPECT_EQ(LineBreaker::Break(c.text, c.width, {10, false, true}, FixedTextMeasurer{}),
              c.expected)
        << c.what;
}

// At width 20 "你好，世界" fills the first line with 你好. The comma does not fit and may not start a
// line, so 好 goes down with it and "好，" is again 20 wide. At width 1 the line holds just 好,
// nothing could move down, and the comma hangs past the edge instead. For a whole word, 我爱 and
// hello make 20 + 25 = 45, over 40, so hello goes down, and 世 still fits after it at 35.
INSTANTIATE_TEST_SUITE_P(
    Chinese, LineBreakerTable,
    ::testing::Values(
        BreakCase{"between any two characters", "你好世界", 20, {"你好", "世界"}},
        BreakCase{"a comma never starts a line: the character before it moves down",
                  "你好，世界",
                  20,
                  {"你", "好，", "世界"}},
        BreakCase{"a full stop never starts a line", "我来了。走吧", 30, {"我来", "了。走", "吧"}},
        BreakCase{"an opening quote never ends a line, a closing one never starts one",
                  "他说：「走吧。」",
                  40,
                  {"他说：", "「走", "吧。」"}},
        BreakCase{
            "several closing marks move down together", "好了。」我", 20, {"好", "了。」", "我"}},
        BreakCase{"ASCII punctuation follows the same rules", "ab,cd", 10, {"a", "b,", "cd"}},
        BreakCase{"Latin words stay whole", "我爱hello世界", 40, {"我爱", "hello世", "界"}},
        BreakCase{
            "spaces between words are where lines end", "hello world", 30, {"hello", "world"}},
        BreakCase{
            "a word longer than the line breaks inside", "abcdefghij", 20, {"abcd", "efgh", "ij"}},
        BreakCase{"a decimal number stays whole", "共3.14元", 25, {"共", "3.14", "元"}},
        BreakCase{"new lines always break, empty lines stay",
                  "第一行\n\n第二行",
                  100,
                  {"第一行", "", "第二行"}},
        BreakCase{"a width below one character puts one on each line and lets the comma hang",
                  "你好，世界",
                  1,
                  {"你", "好，", "世", "界"}},
        BreakCase{"a width of zero still ends", "ab", 0, {"a", "b"}},
        BreakCase{"no text gives no lines", "", 100, {}},
        BreakCase{"a new line at the end adds no line", "你好\n", 100, {"你好"}},
        BreakCase{"new lines alone give no lines", "\n\n", 100, {}},
        BreakCase{"a space before a comma does not let the comma start a line",
                  "你好 ，世界",
                  20,
                  {"你", "好 ，", "世界"}},
        BreakCase{"spaces that open a paragraph stay when its first character fits after them",
                  "  三四",
                  25,
                  {"  三", "四"}},
        BreakCase{"the spaces that open a paragraph never make a line of their own",
                  " 一」二",
                  20,
                  {" 一」", "二"}},
        BreakCase{"spaces that open a paragraph go when its first character does not fit",
                  " 三 ",
                  12,
                  {"三"}},
        BreakCase{"a space after an opening mark does not let the mark end a line",
                  "他说「 好」",
                  30,
                  {"他说", "「 好」"}}),
    [](const ::testing::TestParamInfo<BreakCase>& param) {
        // GoogleTest takes only letters, digits and underscores in a parameter name, so the text
        // in "what" cannot serve. The index follows the order of the list: a case put in the
        // middle renames those after it.
        return "Case" + std::to_string(param.index);
    });

// Nine characters at width 80 would break as eight and one. The two lines are shared out again as
// 50 and 40. With hello in the text the pieces are uneven: 五 goes down too, because 40 and 45 are
// closer than 50 and 35. A last line of two characters is left as it is, and so is a line above
// that is one unbreakable word.
INSTANTIATE_TEST_SUITE_P(
    Balanced, BalanceTable,
    ::testing::Values(BreakCase{"one character alone takes characters from the line before",
                                "一二三四五六七八九",
                                80,
                                {"一二三四五", "六七八九"}},
                      BreakCase{"one character with its full stop is alone too",
                                "一二三四五六七八九。",
                                80,
                                {"一二三四五", "六七八九。"}},
                      BreakCase{"a comma does not start the last line",
                                "一二三四五六七，八",
                                80,
                                {"一二三四五", "六七，八"}},
                      BreakCase{"an opening quote goes down with what it opens",
                                "一二三四五六七「八」",
                                80,
                                {"一二三四五", "六七「八」"}},
                      BreakCase{"a Latin word moves down whole",
                                "一二三四五hello六",
                                80,
                                {"一二三四", "五hello六"}},
                      BreakCase{"two characters on the last line stay",
                                "一二三四五六七八九十",
                                80,
                                {"一二三四五六七八", "九十"}},
                      BreakCase{"only the last two lines of each paragraph move",
                                "一二三四一二三四一\n一二",
                                40,
                                {"一二三四", "一二三", "四一", "一二"}},
                      BreakCase{"a word that cannot move leaves the character alone",
                                "abcdefghijklmnop一",
                                80,
                                {"abcdefghijklmnop", "一"}},
                      BreakCase{"one line needs nothing", "一二三", 80, {"一二三"}}),
    [](const ::testing::TestParamInfo<BreakCase>& param) {
        return "Case" + std::to_string(param.index);
    });

// Has to stand above the table below, which calls it while its values are built. Zero times gives
// an empty string.
std::string Repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// What a reader sees as one character is never split: a letter with its accents, an emoji with
// its skin tone, variation selector or the people a zero-width joiner adds, a flag's two
// letters. Each code point here is half a font size wide.
INSTANTIATE_TEST_SUITE_P(
    Characters, LineBreakerTable,
    ::testing::Values(
        BreakCase{"an accent stays on its letter", "e\u0301e\u0301", 15, {"e\u0301", "e\u0301"}},
        BreakCase{"a family joined by zero-width joiners stays whole",
                  "你\U0001F468\u200D\U0001F469\u200D\U0001F467好",
                  30,
                  {"你", "\U0001F468\u200D\U0001F469\u200D\U0001F467", "好"}},
        BreakCase{"a flag's two letters stay together",
                  "\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5",
                  15,
                  {"\U0001F1E8\U0001F1F3", "\U0001F1EF\U0001F1F5"}},
        BreakCase{"a variation selector and a skin tone stay on their emoji",
                  "\u2764\uFE0F\U0001F44D\U0001F3FD",
                  15,
                  {"\u2764\uFE0F", "\U0001F44D\U0001F3FD"}},
        BreakCase{"more marks on a letter than a reader can tell apart are left out",
                  "e" + Repeated("\u0301", 20) + "好",
                  100,
                  {"e" + Repeated("\u0301", 15) + "好"}},
        BreakCase{"marks with no letter before them are one piece",
                  "\u0301\u0301\u0301好",
                  10,
                  {"\u0301\u0301\u0301", "好"}}),
    [](const ::testing::TestParamInfo<BreakCase>& param) {
        // The index starts at 0 again here. The prefix Characters keeps these names apart from
        // those of the Chinese table, which runs the same suite.
        return "Case" + std::to_string(param.index);
    });

// Each paragraph of ten characters breaks into 4, 4 and 2 at width 40, so a limit of three is met
// inside the first of the thousand paragraphs. A limit of 0 means no lines, not "no limit"; calls
// that leave the argument out get all their lines.
TEST(LineBreaker, StopsAtTheLinesAskedFor) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "一二三四五六七八九十\n";
    EXPECT_EQ(LineBreaker::Break(text, 40, {10}, FixedTextMeasurer{}, 3),
              (Lines{"一二三四", "五六七八", "九十"}));
    EXPECT_EQ(LineBreaker::Break(text, 40, {10}, FixedTextMeasurer{}, 0), Lines{});
}

// Works on code points because the full-width marks take several bytes in UTF-8. An empty line
// counts as not starting with a mark, and the check must come before front(), which needs an
// element.
bool StartsWithClosing(const std::string& line) {
    auto cps = Utf8::Decode(line);
    return !cps.empty() && LineBreaker::IsClosingPunctuation(cps.front());
}

// A run of closing marks may hang past the edge when nothing could move down with it.
std::string WithoutHangingMarks(const std::string& line) {
    // Stops at one code point, so a line of nothing but marks does not shrink to empty. "了。」" is
    // 30 wide and may stand at width 20: without its marks it is 了, 10 wide.
    auto cps = Utf8::Decode(line);
    while (cps.size() > 1 && LineBreaker::IsClosingPunctuation(cps.back())) cps.pop_back();
    return Utf8::Encode(cps);
}

// The counterpart for the end of a line; the empty check again guards back().
bool EndsWithOpening(const std::string& line) {
    auto cps = Utf8::Decode(line);
    return !cps.empty() && LineBreaker::IsOpeningPunctuation(cps.back());
}

TEST(LineBreaker, ChatTextKeepsEveryRuleAtEveryWidth) {
    const std::string text =
        "小雅：“你今天怎么又迟到了？”我笑了笑，说：「路上堵车了……」她看了我一眼，叹气道：（算了，下"
        "不为例。）"
        "我们去看《星际穿越》吧！Good idea，就这么定了：周六晚上7点。";
    FixedTextMeasurer measurer;
    // Starts at 20, room for two full-width characters, so that a mark can have its character
    // beside it.
    for (float width = 20; width <= 400; width += 10) {
        auto lines = LineBreaker::Break(text, width, {10}, measurer);
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE("width " + std::to_string(width) + " line " + std::to_string(i) + ": " +
                         lines[i]);
            // The first line has no line before it that could have held the mark, so the rule
            // starts with the second.
            if (i > 0) {
                EXPECT_FALSE(StartsWithClosing(lines[i]));
            }
            // The last line has no line after it to take an opening mark down.
            if (i + 1 < lines.size()) {
                EXPECT_FALSE(EndsWithOpening(lines[i]));
            }
            EXPECT_LE(measurer.Width(WithoutHangingMarks(lines[i]), 10), width);
            // The text has no new line in it, so an empty line could only be a mistake in
            // breaking.
            EXPECT_FALSE(lines[i].empty());
            joined += lines[i];
        }
        // Nothing is lost or doubled except the one space that became a line end.
        std::string expected = text;
        // The text holds one space, in "Good idea", and it is one byte long. If the lines together
        // are just that byte short, the space was the line end. A larger loss leaves the expected
        // text whole and the comparison fails.
        if (joined.size() + 1 == text.size()) expected.erase(expected.find(' '), 1);
        EXPECT_EQ(joined, expected) << "width " << width;
    }
}

// The two bytes begin a three-byte character whose last byte is absent. What becomes of them is
// left open: the test asks for an ending, some lines, and the 你 before them, three bytes long,
// intact. The hex escape ends at 好 because that is no hex digit; a letter from a to f there would
// be read as part of it.
TEST(LineBreaker, BrokenBytesDoNotStopIt) {
    auto lines = LineBreaker::Break("你\xE4\xBD好", 20, {10}, FixedTextMeasurer{});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().substr(0, 3), "你");
}

// Counts how often a piece of more than one character is measured.
class CountingMeasurer : public TextMeasurer {
  public:
    // Final, so that a font below cannot go round the counting and supplies its widths through
    // Measure. Single code points are not counted, as measuring those one by one is allowed.
    float Width(std::string_view utf8, float fontSize, bool = false) const final {
        const auto cps = Utf8::Decode(utf8);
        if (cps.size() > 1) ++pieces;
        return Measure(cps, fontSize);
    }
    // Mutable because Width is const in the interface. It is never reset, so each count needs a
    // new measurer.
    mutable int pieces = 0;

  protected:
    virtual float Measure(const std::vector<char32_t>& cps, float fontSize) const = 0;
};

// A font whose pairs of letters take a little more room together than apart, as the real
// one's kerning and rounding do: a line is as wide as it is measured whole.
class PairedMeasurer : public CountingMeasurer {
  protected:
    // Two letters at size 10 are 5 + 5 + 0.5 = 10.5 wide. The test for n > 1 keeps an empty piece
    // at 0, where the formula alone would give -0.5.
    float Measure(const std::vector<char32_t>& cps, float fontSize) const override {
        const auto n = static_cast<float>(cps.size());
        return FixedTextMeasurer{}.Width(Utf8::Encode(cps), fontSize) +
               (n > 1 ? (n - 1) * 0.5f : 0);
    }
};

// A font like the real one with accents: a mark alone is as wide as a letter, on a letter it
// takes no room.
class MarkingMeasurer : public CountingMeasurer {
  protected:
    // At size 10 a letter with 15 marks is 5 wide, while its code points measured singly add up to
    // 5 + 15 x 5 = 80. Adding up characters therefore badly overstates a line here, where
    // PairedMeasurer makes it come out too small.
    float Measure(const std::vector<char32_t>& cps, float fontSize) const override {
        const auto marks = std::count_if(cps.begin(), cps.end(),
                                         [](char32_t cp) { return cp >= 0x300 && cp <= 0x36F; });
        // Signed to match what count_if returns.
        const auto letters = static_cast<std::ptrdiff_t>(cps.size()) - marks;
        return static_cast<float>(letters > 0 ? letters : marks) * fontSize / 2;
    }
};

// "Good" is 20 wide by its letters but 21.5 as a whole, so a breaker that only added up letters
// would run over the edge at some widths.
TEST(LineBreaker, LinesFitWhenMeasuredWhole) {
    PairedMeasurer measurer;
    const std::string text = "Good idea, AVAVAV Tomorrow WAVE 1234567890 我们去看电影吧";
    for (float width = 30; width <= 200; width += 7) {
        for (const auto& line : LineBreaker::Break(text, width, {10}, measurer)) {
            EXPECT_LE(measurer.Width(line, 10), width) << line << " at width " << width;
        }
    }
}

// However long a line and however far its characters one by one are from it measured whole,
// finding where it ends takes a few measurements of whole pieces, not one per character.
TEST(LineBreaker, MeasuresAFewPiecesForALongLine) {
    const std::string accents = "a" + Repeated("\u0301", 4000);
    const std::string word(2000, 'a');
    struct Case {
        const char* what;
        // A reference, so the strings must be declared before the cases and outlive them.
        const std::string& text;
        float width;
        // A pointer because the base class is abstract. Each case has its own measurer and so
        // starts counting at 0.
        std::shared_ptr<CountingMeasurer> measurer;
        Lines expected;
    };
    // In the second case 1818 letters take 9090 and their pairs 908.5, together 9998.5; one more
    // letter adds 5.5 and passes 10 000. The other 182 letters make the second line. In the first
    // case the limit on marks per letter, not the width, decides what is left.
    const Case cases[] = {
        {"thousands of accents on one letter", accents, 100, std::make_shared<MarkingMeasurer>(),
         Lines{"a" + Repeated("\u0301", 15)}},
        // 1818 letters and their 1817 pairs are 10 000 wide.
        {"a word far wider than a wide line", word, 10000, std::make_shared<PairedMeasurer>(),
         Lines{word.substr(0, 1818), word.substr(1818)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = LineBreaker::Break(c.text, c.width, {10}, *c.measurer);
        // The limit is far below the thousands of code points in either text, so measuring once
        // per character fails it while a search by halves has ample room.
        EXPECT_LT(c.measurer->pieces, 60);
        EXPECT_EQ(lines, c.expected);
    }
}

// Cutting a line with "…" measures a few pieces of it too, however long it is.
TEST(LineBreaker, CutsALongLineWithAFewMeasurements) {
    PairedMeasurer measurer;
    const std::string word(20000, 'a');
    // 18 180 letters and the mark with their pairs are 100 000 wide.
    const std::string cut = TextFitter::Ellipsize(word, 100000, {10}, measurer);
    // The 18 180 letters take 90 900 and the same number of pairs, the mark's included, 9090. That
    // leaves 10 for the mark, and a further letter would need 5.5 more.
    EXPECT_LT(measurer.pieces, 60);
    EXPECT_EQ(cut, word.substr(0, 18180) + "…");
}

// Adds nothing to the base; it gives the label tests a scene and a suite name of their own.
class LabelTest : public test::WidgetTest {};

// Twenty characters at size 10 are 200 wide: one line at 200, two of ten at 100, four of five at
// 50. The preferred width is that of the unbroken text, whatever width was asked about before.
TEST_F(LabelTest, MeasuredHeightGrowsAsTheWidthShrinks) {
    Node* node = Scene().AddChild("Text");
    auto* label = node->AddComponent<Label>("一二三四五六七八九十一二三四五六七八九十");
    label->fontSize = 10;
    const float line = label->LineHeight();
    EXPECT_FLOAT_EQ(line, 13);
    EXPECT_FLOAT_EQ(label->PreferredHeight(200), line);
    EXPECT_FLOAT_EQ(label->PreferredHeight(100), 2 * line);
    EXPECT_FLOAT_EQ(label->PreferredHeight(50), 4 * line);
    EXPECT_FLOAT_EQ(label->PreferredWidth(), 200);

    // Without wrapping the width no longer matters, and text 200 wide is one line high even at 50.
    // Empty text has no lines, so its height is 0 and not that of one line.
    label->wrap = false;
    EXPECT_FLOAT_EQ(label->PreferredHeight(50), line);
    label->SetText("");
    EXPECT_FLOAT_EQ(label->PreferredHeight(50), 0);
}

// The text is not empty, so the zeros come from the size alone. A NaN that leaked through would
// fail too, since it equals nothing.
TEST_F(LabelTest, AFontSizeThatIsNoSizeMeasuresNothing) {
    auto* label = Scene().AddChild("Text")->AddComponent<Label>("一二三四五六");
    for (float size : {0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(size);
        label->fontSize = size;
        EXPECT_EQ(label->PreferredHeight(100), 0);
        EXPECT_EQ(label->PreferredWidth(), 0);
        EXPECT_EQ(label->LineHeight(), 0);
    }
}

// The width of 40 comes from the node, and the label must break there as the table's case with the
// same text does.
TEST_F(LabelTest, DrawsItsLinesAtItsOwnWidth) {
    Node* node = Scene().AddChild("Text");
    node->size = {40, 100};
    auto* label = node->AddComponent<Label>("他说：「走吧。」");
    label->fontSize = 10;
    label->hAlign = HAlign::Center;
    label->color = {10, 20, 30, 255};
    DrawList list;
    Engine::Get().Render(list);
    // All the lines travel in one command. An assertion rather than an expectation, because the
    // next line reads the first element.
    ASSERT_EQ(list.Size(), 1u);
    const auto& cmd = list.Commands()[0];
    EXPECT_EQ(cmd.kind, DrawCommand::Kind::Text);
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separators of macro arguments.
    EXPECT_EQ(cmd.lines, (Lines{"他说：", "「走", "吧。」"}));
    EXPECT_FLOAT_EQ(cmd.lineHeight, 13);
    EXPECT_EQ(cmd.hAlign, HAlign::Center);
    EXPECT_EQ(cmd.color, (Color{10, 20, 30, 255}));
}

}  // namespace
}  // namespace quistel
