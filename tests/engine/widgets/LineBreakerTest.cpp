#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "engine/TextMeasurer.h"
#include "engine/Utf8.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LineBreaker.h"

namespace quistel {
namespace {

using Lines = std::vector<std::string>;

// Font size 10: a Chinese character or full-width mark is 10 wide, a Latin letter 5.
struct BreakCase {
    const char* what;
    std::string text;
    float width;
    Lines expected;
};

void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.what; }

class LineBreakerTable : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakerTable, Breaks) {
    const auto& c = GetParam();
    EXPECT_EQ(LineBreaker::Break(c.text, c.width, 10, FixedTextMeasurer{}), c.expected) << c.what;
}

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
        BreakCase{"no text gives no lines", "", 100, {}}),
    [](const ::testing::TestParamInfo<BreakCase>& param) {
        return "Case" + std::to_string(param.index);
    });

bool StartsWithClosing(const std::string& line) {
    auto cps = Utf8::Decode(line);
    return !cps.empty() && LineBreaker::IsClosingPunctuation(cps.front());
}

// A run of closing marks may hang past the edge when nothing could move down with it.
std::string WithoutHangingMarks(const std::string& line) {
    auto cps = Utf8::Decode(line);
    while (cps.size() > 1 && LineBreaker::IsClosingPunctuation(cps.back())) cps.pop_back();
    return Utf8::Encode(cps);
}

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
    for (float width = 20; width <= 400; width += 10) {
        auto lines = LineBreaker::Break(text, width, 10, measurer);
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE("width " + std::to_string(width) + " line " + std::to_string(i) + ": " +
                         lines[i]);
            if (i > 0) {
                EXPECT_FALSE(StartsWithClosing(lines[i]));
            }
            if (i + 1 < lines.size()) {
                EXPECT_FALSE(EndsWithOpening(lines[i]));
            }
            EXPECT_LE(measurer.Width(WithoutHangingMarks(lines[i]), 10), width);
            EXPECT_FALSE(lines[i].empty());
            joined += lines[i];
        }
        // Nothing is lost or doubled except the one space that became a line end.
        std::string expected = text;
        if (joined.size() + 1 == text.size()) expected.erase(expected.find(' '), 1);
        EXPECT_EQ(joined, expected) << "width " << width;
    }
}

TEST(LineBreaker, BrokenBytesDoNotStopIt) {
    auto lines = LineBreaker::Break("你\xE4\xBD好", 20, 10, FixedTextMeasurer{});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().substr(0, 3), "你");
}

class LabelTest : public test::WidgetTest {};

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

    label->wrap = false;
    EXPECT_FLOAT_EQ(label->PreferredHeight(50), line);
    label->SetText("");
    EXPECT_FLOAT_EQ(label->PreferredHeight(50), 0);
}

TEST_F(LabelTest, DrawsItsLinesAtItsOwnWidth) {
    Node* node = Scene().AddChild("Text");
    node->size = {40, 100};
    auto* label = node->AddComponent<Label>("他说：「走吧。」");
    label->fontSize = 10;
    label->hAlign = HAlign::Center;
    label->color = {10, 20, 30, 255};
    DrawList list;
    Engine::Get().Render(list);
    ASSERT_EQ(list.Size(), 1u);
    const auto& cmd = list.Commands()[0];
    EXPECT_EQ(cmd.kind, DrawCommand::Kind::Text);
    EXPECT_EQ(cmd.lines, (Lines{"他说：", "「走", "吧。」"}));
    EXPECT_FLOAT_EQ(cmd.lineHeight, 13);
    EXPECT_EQ(cmd.hAlign, HAlign::Center);
    EXPECT_EQ(cmd.color, (Color{10, 20, 30, 255}));
}

}  // namespace
}  // namespace quistel
