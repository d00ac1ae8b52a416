/*
 * Lays text into boxes of known size and checks which lines are drawn, at what font size, and
 * whether text was lost. One table of cases feeds a test that builds a label, renders the scene
 * and compares the single draw command with the case. The tests after it cover what a row cannot
 * hold: a box sized by a fitter, logging over two frames, very long text and balanced lines. The
 * last one reads labels from JSON and checks the messages for bad keys. Labels share one scene, so
 * the loops destroy and flush each one before adding the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "engine/Template.h"
#include "engine/widgets/ContentSizeFitter.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LayoutRebuilder.h"
#include "platform/Log.h"
#include "support/DrawnText.h"

namespace quistel {
namespace {

using Lines = std::vector<std::string>;
// Every ordered comparison with NaN is false, so a check such as size <= 0 does not catch it. The
// table passes it once as a box and once as a font size.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Font size 10 unless a case says otherwise: a Chinese character, a full-width mark and "…"
// are 10 wide, a Latin letter 5, a line 13 high; one line needs a box 10 high, two 23.
struct FitCase {
    const char* what;
    TextFit fit;
    Vec2 box;
    std::string text;
    // Empty means that no draw command is issued at all; drawnSize is then not compared.
    Lines drawn;
    // From here on a row may leave fields out. Rows are filled by position, so a new field belongs
    // at the end, or the values of existing rows shift.
    float drawnSize = 10;
    // Set when text is lost in a mode that does not plan for it. A wrap or shrink row that is cut
    // expects true, an ellipsis row that is cut expects false.
    bool overflowed = false;
    bool wrap = true;
    float fontSize = 10;
    // 0 asks for the default, 70 % of fontSize: a size of 10 goes no lower than 7.
    float minFontSize = 0;
    VAlign vAlign = VAlign::Top;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of FitCase.
// Without it a failing case is printed as raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.what;
}

class LabelFitTable : public test::WidgetTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(LabelFitTable, DrawsInsideItsBox) {
    const FitCase& c = GetParam();
    Node* node = AddBox(Scene(), "Text", {0, 0}, c.box);
    auto* label = node->AddComponent<Label>(c.text);
    label->fontSize = c.fontSize;
    label->fit = c.fit;
    label->wrap = c.wrap;
    label->minFontSize = c.minFontSize;
    label->vAlign = c.vAlign;
    label->hAlign = HAlign::Center;
    DrawList list;
    // Rendering the whole scene takes the same path as a frame does, and the label is the one
    // thing in the scene expected to draw.
    Engine::Get().Render(list);

    EXPECT_EQ(label->Fitted().overflowed, c.overflowed);
    if (c.drawn.empty()) {
        EXPECT_EQ(list.Size(), 0u);
        return;
    }
    // Stops here on a wrong count, since the next line reads the first command.
    ASSERT_EQ(list.Size(), 1u);
    const DrawCommand& cmd = list.Commands()[0];
    EXPECT_EQ(cmd.lines, c.drawn);
    EXPECT_FLOAT_EQ(cmd.fontSize, c.drawnSize);
    // Holds for each case that draws, cut or not: no line may reach outside the box, whatever the
    // alignment.
    EXPECT_EQ(test::LinesOutsideTheBox(cmd, FixedTextMeasurer{}), Lines{});
}

// The first line needs 10 and each further one 13, so three lines need 36; a box 30 high takes two
// and cuts. Shrinking five characters into a width of 40 goes 50, 45, 40 and stops at size 8. For
// the huge font size the smallest size decides: with 8 it comes down to 13, the height of the box,
// where three characters take 39 of 40. With none given, 70 % of 1e9 is still far too large and
// nothing is drawn.
INSTANTIATE_TEST_SUITE_P(
    Modes, LabelFitTable,
    ::testing::Values(
        FitCase{"wrap: a box high enough holds every line",
                TextFit::Wrap,
                {40, 36},
                "一二三四五六七八九十",
                {"一二三四", "五六七八", "九十"}},
        FitCase{"wrap: the block taller than its box by its leading is centred on it",
                TextFit::Wrap,
                {40, 36},
                "一二三四五六七八九十",
                {"一二三四", "五六七八", "九十"},
                10,
                false,
                true,
                10,
                0,
                VAlign::Bottom},
        FitCase{"wrap: a box too low cuts its last line with an ellipsis and says so",
                TextFit::Wrap,
                {40, 30},
                "一二三四五六七八九十",
                {"一二三四", "五六七…"},
                10,
                true},
        FitCase{"wrap: closing marks that hang past the edge are cut",
                TextFit::Wrap,
                {15, 100},
                "好了。」",
                {"好", "…"},
                10,
                true},
        FitCase{"wrap: without wrapping a line wider than the box is cut",
                TextFit::Wrap,
                {40, 100},
                "一二三四五六",
                {"一二三…"},
                10,
                true,
                false},
        FitCase{"shrink: steps down until the text fits on one line",
                TextFit::Shrink,
                {40, 13},
                "一二三四五",
                {"一二三四五"},
                8},
        FitCase{"shrink: a text that fits keeps its size",
                TextFit::Shrink,
                {40, 13},
                "一二三",
                {"一二三"}},
        FitCase{"shrink: a two-line box takes two lines before it shrinks",
                TextFit::Shrink,
                {40, 23},
                "一二三四五六七",
                {"一二三四", "五六七"}},
        FitCase{"shrink: stops at its smallest size and is cut there",
                TextFit::Shrink,
                {40, 13},
                "一二三四五六七八",
                {"一二三…"},
                9,
                true,
                true,
                10,
                9},
        FitCase{"shrink: from a font size far too large down to the largest that fits",
                TextFit::Shrink,
                {40, 13},
                "一二三",
                {"一二三"},
                13,
                false,
                true,
                1e9f,
                8},
        FitCase{"shrink: a font size far too large is no size that fits",
                TextFit::Shrink,
                {40, 13},
                "一二三",
                {},
                10,
                true,
                true,
                1e9f},
        FitCase{"shrink: a smallest size above the size keeps the size",
                TextFit::Shrink,
                {40, 13},
                "一二三四五",
                {"一二三…"},
                10,
                true,
                true,
                10,
                20},
        FitCase{"shrink: a new line at the end hides nothing",
                TextFit::Shrink,
                {40, 13},
                "一二三\n",
                {"一二三"}},
        FitCase{"wrap: new lines alone draw nothing and say nothing",
                TextFit::Wrap,
                {40, 10},
                "\n\n",
                {}},
        FitCase{"shrink: 70 % of the size is the smallest unless told",
                TextFit::Shrink,
                {40, 20},
                "一二三四五六七八九十",
                {"一二三四…"},
                7,
                true,
                false},
        FitCase{"ellipsis: a one-line box gives one line ending with the mark",
                TextFit::Ellipsis,
                {40, 10},
                "一二三四五六",
                {"一二三…"}},
        FitCase{"ellipsis: as many lines as the box holds",
                TextFit::Ellipsis,
                {40, 23},
                "一二三四五六七八九十",
                {"一二三四", "五六七…"}},
        FitCase{"ellipsis: a text that fits has no mark",
                TextFit::Ellipsis,
                {40, 23},
                "一二三四五",
                {"一二三四", "五"}},
        FitCase{"ellipsis: each line too wide is cut when nothing wraps",
                TextFit::Ellipsis,
                {40, 100},
                "一二三四五六\n七八",
                {"一二三…", "七八"},
                10,
                false,
                false},
        FitCase{"ellipsis: a Latin word is cut inside",
                TextFit::Ellipsis,
                {30, 13},
                "hello world",
                {"hell…"},
                10,
                false,
                false},
        FitCase{"ellipsis: no opening mark or space stands before the mark",
                TextFit::Ellipsis,
                {40, 13},
                "你好「世界」",
                {"你好…"},
                10,
                false,
                false},
        FitCase{
            "ellipsis: the mark never follows part of an emoji",
            TextFit::Ellipsis,
            {40, 13},
            "\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F468\u200D\U0001F469\u200D\U0001F467",
            {"\U0001F468\u200D\U0001F469\u200D\U0001F467…"},
            10,
            false,
            false},
        FitCase{"wrap: more marks on a letter than can be told apart are not drawn",
                TextFit::Wrap,
                {100, 13},
                "e\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301"
                "\u0301\u0301\u0301\u0301\u0301\u0301\u0301",
                {"e\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301"
                 "\u0301\u0301"},
                10,
                false,
                false},
        FitCase{"ellipsis: a box lower than a glyph shows nothing",
                TextFit::Ellipsis,
                {40, 9},
                "一二三",
                {}},
        FitCase{"ellipsis: a box narrower than the mark shows nothing",
                TextFit::Ellipsis,
                {8, 40},
                "一二三",
                {}},
        FitCase{"no text draws nothing", TextFit::Wrap, {40, 40}, "", {}},
        FitCase{"a box of no size draws nothing", TextFit::Wrap, {0, 0}, "一二三", {}, 10, true},
        FitCase{"a negative box draws nothing", TextFit::Shrink, {-40, -13}, "一二三", {}, 7, true},
        FitCase{
            "a box that is no number draws nothing", TextFit::Ellipsis, {kNaN, kNaN}, "一二三", {}},
        FitCase{"a font size that is no number draws nothing",
                TextFit::Shrink,
                {40, 40},
                "一二三",
                {},
                10,
                true,
                true,
                kNaN}),
    [](const ::testing::TestParamInfo<FitCase>& param) {
        // Test names may hold only letters, digits and underscores, which the texts in what do not
        // keep to. The index is used instead, so a row put in the middle renumbers those after it.
        return "Case" + std::to_string(param.index);
    });

class LabelFitTest : public test::WidgetTest {
  protected:
    Label* AddText(Vec2 box, std::string text) {
        auto* label = AddBox(Scene(), "Text", {0, 0}, box)->AddComponent<Label>(std::move(text));
        // Keeps to the size for which the widths and heights above are given.
        label->fontSize = 10;
        return label;
    }
    static DrawCommand DrawOne() {
        DrawList list;
        Engine::Get().Render(list);
        // With no command, or more than one, an empty command is returned, so the caller's
        // comparison fails instead of reading past the end of the list.
        return list.Size() == 1 ? list.Commands()[0] : DrawCommand{};
    }
};

TEST_F(LabelFitTest, WhatTheFitterMeasuresIsDrawnWhole) {
    // A message box that grows with its text: the grown box holds every line, also when the
    // lines stand closer than their glyphs are tall.
    for (float spacing : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(spacing);
        // The box starts with no height, so what is drawn depends on the fitter. At 60 wide a line
        // holds six characters, and the twenty here take four lines.
        Label* label = AddText({60, 0}, "一二三四五六七八九十一二三四五六七八九十");
        label->lineSpacing = spacing;
        label->GetNode().AddComponent<ContentSizeFitter>()->verticalFit =
            ContentSizeFitter::Fit::PreferredSize;
        // Runs the layout at once. Without it the box would still be 0 high when it is drawn.
        LayoutRebuilder::ForceRebuild(label->GetNode());
        const DrawCommand cmd = DrawOne();
        EXPECT_EQ(cmd.lines, label->LinesAt(60));
        EXPECT_FALSE(label->Fitted().cut);
        EXPECT_EQ(test::LinesOutsideTheBox(cmd, FixedTextMeasurer{}), Lines{});
        label->GetNode().Destroy();
        // Destroy alone only marks the node. Were it still there in the next round, DrawOne could
        // meet two labels.
        Node::FlushDestroyed();
    }
    // A one-line bubble as wide as its text shows it whole, also when the layout's sums leave
    // its width a hair below what the text measured (stretched in a wider parent).
    struct Bubble {
        float fontSize;
        bool stretched;
    };
    // 10 gives sums that are exact in a float; 10.3 cannot be held exactly, so rounding can make
    // the box slightly narrower than its text.
    for (const Bubble bubble : {Bubble{10, false}, Bubble{10.3f, true}}) {
        SCOPED_TRACE(bubble.fontSize);
        Node* parent = AddBox(Scene(), "Row", {0, 0}, {700, 20});
        Label* line = AddBox(*parent, "Text", {0, 0}, {0, 20})->AddComponent<Label>("你好 world");
        line->fontSize = bubble.fontSize;
        // The width is now a share of the 700 wide row plus the node's own size, so the fitter has
        // to store a difference that is added back later.
        if (bubble.stretched) line->GetNode().anchorMax.x = 1;
        line->GetNode().AddComponent<ContentSizeFitter>()->horizontalFit =
            ContentSizeFitter::Fit::PreferredSize;
        LayoutRebuilder::ForceRebuild(line->GetNode());
        DrawList list;
        Engine::Get().Render(list);
        ASSERT_EQ(list.Size(), 1u);
        EXPECT_EQ(list.Commands()[0].lines, Lines{"你好 world"});
        parent->Destroy();
        Node::FlushDestroyed();
    }
}

TEST_F(LabelFitTest, AnOverflowIsLoggedOnceWithTheNode) {
    ScopedLogCapture log;
    Node* panel = Scene().AddChild("Panel");
    auto* label = AddBox(*panel, "Msg", {0, 0}, {40, 10})->AddComponent<Label>("一二三四五六");
    label->fontSize = 10;
    DrawList list;
    Engine::Get().Render(list);
    // The second frame finds the same overflow and must add no message.
    Engine::Get().Render(list);
    int lines = 0;
    // Counts just the messages that name the node by its path, so other log output does not
    // matter.
    for (const auto& text : log.Texts())
        if (text.find("Panel/Msg\"") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);

    // An ellipsis label is cut by design, not by fault.
    log.Sink().Clear();
    label->fit = TextFit::Ellipsis;
    // Under a new name, silence cannot come from a message already given for Panel/Msg.
    label->GetNode().SetName("Name");
    Engine::Get().Render(list);
    EXPECT_EQ(log.Texts(), Lines{});
}

TEST_F(LabelFitTest, AHugeTextIsFittedWithoutBreakingAllOfIt) {
    std::string text;
    // 19 characters a round, 380,000 in all, of which the box can show a few lines.
    for (int i = 0; i < 20000; ++i) text += "一二三四五六七八九十，abc def。";
    for (TextFit fit : {TextFit::Wrap, TextFit::Shrink, TextFit::Ellipsis}) {
        Label* label = AddText({200, 100}, text);
        label->fit = fit;
        const auto& fitted = label->Fitted();
        // 100 high holds seven lines of 13 at size 10, and more once shrunk.
        ASSERT_FALSE(fitted.lines.empty());
        // At the smallest size, 7, a line is 9.1 high, and 9.1 * 10 + 7 = 98 fits into 100.
        // Shrinking therefore gives at most 11 lines, and 12 leaves one to spare.
        EXPECT_LE(fitted.lines.size(), 12u);
        EXPECT_TRUE(fitted.lines.back().ends_with("…"));
        label->GetNode().Destroy();
        Node::FlushDestroyed();
    }
}

TEST_F(LabelFitTest, BalancedLabelsMeasureWhatTheyDraw) {
    Label* label = AddText({80, 100}, "一二三四五六七八九");
    // Filling each line in turn would put eight characters on the first and one on the second.
    // Balancing evens them out to five and four, still on two lines.
    label->balance = true;
    EXPECT_EQ(label->LinesAt(80), (Lines{"一二三四五", "六七八九"}));
    EXPECT_EQ(DrawOne().lines, label->LinesAt(80));
    // The preferred height counts both lines in full, 2 * 13, although two lines already fit into
    // 23.
    EXPECT_FLOAT_EQ(label->PreferredHeight(80), 26);
}

TEST(LabelTemplate, ReadsTheFitKeysAndSaysWhatIsWrongWithThem) {
    // This test has no fixture to set the engine up, so it resets it here and again at the end.
    Engine::Reset();
    ScopedLogCapture log;
    // Takes the JSON by value because it adds the type, which lets each case list just the keys it
    // is about.
    auto make = [](nlohmann::json label) {
        label["type"] = "Label";
        return Template::FromJson({{"components", {label}}}, "Fits");
    };
    auto shrinking = make({{"fontSize", 30}, {"fit", "shrink"}, {"minFontSize", 20}});
    // Points into the tree held by shrinking, which must live as long as the label is read.
    auto* shrink = shrinking->GetComponent<Label>();
    ASSERT_NE(shrink, nullptr);
    EXPECT_EQ(shrink->fit, TextFit::Shrink);
    EXPECT_FLOAT_EQ(shrink->minFontSize, 20);
    auto balancing = make({{"fit", "wrap"}, {"balance", true}});
    EXPECT_TRUE(balancing->GetComponent<Label>()->balance);
    // Must come before the loop, which clears the log: good keys are read without a word.
    EXPECT_EQ(log.Texts(), Lines{});

    struct Bad {
        nlohmann::json spec;
        // A part of the expected message, enough to tell which key or rule it speaks of.
        const char* said;
    };
    const Bad bad[] = {
        {{{"fit", "squeeze"}}, "\"fit\""},
        {{{"fit", "shrink"}, {"fontSize", 30}, {"minFontSize", 40}}, "\"minFontSize\""},
        {{{"fit", "shrink"}, {"minFontSize", -1}}, "\"minFontSize\""},
        {{{"fit", "ellipsis"}, {"minFontSize", 10}}, "only for"},
        {{{"balance", "yes"}}, "\"balance\""},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.spec.dump());
        // Each case expects exactly one message, so those of the case before must go.
        log.Sink().Clear();
        auto root = make(b.spec);
        // A bad key does not spoil the template: the node and its label are still built, and the
        // key falls back.
        ASSERT_NE(root, nullptr);
        auto* label = root->GetComponent<Label>();
        ASSERT_NE(label, nullptr);
        // A refused smallest size becomes 0, the default, and is not clamped: 40 over a font size
        // of 30 does not turn into 30. The cases without that key have 0 anyway.
        EXPECT_FLOAT_EQ(label->minFontSize, 0);
        const auto texts = log.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(b.said), std::string::npos) << texts[0];
    }
    Engine::Reset();
}

}  // namespace
}  // namespace quistel
