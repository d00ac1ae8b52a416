/*
 * Checks the text contrast measurement against a headless renderer and a live scene. One test
 * draws a list of shapes and compares, point by point, the compositor's computed colours with the
 * rendered pixels; the contrast figures of the other tests rest on that agreement. Those tests
 * build small node scenes on the shared Engine, record them as a draw list that remembers its
 * source nodes, and look at the ratio, the verdict or the wording that comes out. Since the Engine
 * is shared, scenes are reset before they are built, and the order of adding nodes decides what
 * lies over what.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "engine/ColorContrast.h"
#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "engine/sdl/SdlHeadless.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectMask.h"
#include "sdl/SdlTestSupport.h"
#include "support/CanvasCompositor.h"
#include "support/SourcedDrawList.h"
#include "support/TestEnvironment.h"
#include "support/TextContrastCheck.h"

namespace quistel {
namespace {

using test::CanvasCompositor;
using test::MakeCommand;
using test::SourcedDrawList;
using test::TextContrastCheck;

// Meant for colour literals known to parse: the result of FromHex is dereferenced unchecked.
Color Hex(const char* text) {
    return *Color::FromHex(text);
}

// Holds the pictures on disk, the renderer and the scene helpers. The helpers add to the Engine's
// current scene root, so a test that resets the Engine loses the backdrop laid in SetUp and has to
// lay its own if it needs one.
class TextContrastCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(headless.Ok());
        // The reset has to come before Backdrop below, which adds its node to the scene this
        // leaves.
        Engine::Reset();
        pictures = test::MakeTempDir("quistel-contrast-pictures");
        ResourceLoader::Get().SetGroupDir("contrasttest", pictures);
        // Left half opaque and dark, right half white at alpha 0x80, so one picture shows both the
        // tinting of a colour and the blending with what lies beneath.
        test::WriteTwoColourPng(pictures / "halves.png", 40, 20, Hex("#203040"), Hex("#FFFFFF80"));
        // Twice as wide as high and of one colour: fitted into a square it leaves bands above and
        // below, and its tint shows unchanged.
        test::WriteTwoColourPng(pictures / "wide.png", 100, 50, Hex("#FFFFFF"), Hex("#FFFFFF"));
        WriteStackedPng(pictures / "stacked.png", Hex("#FFFFFF"), Hex("#203040"));
        // A warm backdrop over the whole screen, as every window has one.
        Backdrop("#FFF4EC");
    }
    void TearDown() override {
        Engine::Reset();
        ResourceLoader::Get().ClearGroupDir("contrasttest");
        // With an error code remove_all reports a failed clean-up there instead of throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(pictures, ec);
    }

    // A picture whose top half is one colour and bottom half another.
    static void WriteStackedPng(const std::filesystem::path& file, Color top, Color bottom) {
        // Surface rows run downwards, so the rectangle at y 0 is the top half of the saved
        // picture, while y in the draw commands runs upwards.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 40, 32, SDL_PIXELFORMAT_RGBA32);
        const SDL_Rect upper{0, 0, 20, 20}, lower{0, 20, 20, 20};
        SDL_FillRect(s, &upper, SDL_MapRGBA(s->format, top.r, top.g, top.b, top.a));
        SDL_FillRect(s, &lower, SDL_MapRGBA(s->format, bottom.r, bottom.g, bottom.b, bottom.a));
        IMG_SavePNG(s, file.c_str());
        SDL_FreeSurface(s);
    }
    // Positions count from the parent's centre: {0, 0} with the size 720 x 1280 covers the whole
    // screen. The parent keeps the new node; the pointer is for setting it up.
    static Node* Add(Node& parent, const char* name, Vec2 pos, Vec2 size) {
        Node* n = parent.AddChild(name);
        n->position = pos;
        n->size = size;
        return n;
    }
    // Also serves as a dim or a veil: called after Panel it adds a later sibling, which is drawn
    // over the panel. raycastTarget stays as a new Image has it, and the dialog and input mask
    // cases rely on that meaning that it takes the taps.
    static void Backdrop(const char* color) {
        auto* image =
            Add(Engine::Get().SceneRoot(), "Backdrop", {0, 0}, {720, 1280})->AddComponent<Image>();
        image->color = Hex(color);
    }
    // A panel of one colour in the middle of the screen with a centred label on it.
    static Node* Panel(const char* panelColor, const char* textColor,
                       const char* text = "开始游戏") {
        // The label is a child of the panel, so it is drawn after the panel's box, and the panel's
        // opacity, position and parent carry over to it.
        Node* panel = Add(Engine::Get().SceneRoot(), "Panel", {0, 0}, {480, 96});
        panel->AddComponent<Image>()->color = Hex(panelColor);
        Node* label = Add(*panel, "Text", {0, 0}, {480, 96});
        auto* l = label->AddComponent<Label>(text);
        l->color = Hex(textColor);
        l->fontSize = 34;
        l->hAlign = HAlign::Center;
        l->vAlign = VAlign::Middle;
        return panel;
    }

    // A band laid over the whole panel, one that takes the taps there (a dialog's dim does)
    // or one that lets them through.
    static void Band(const char* color, bool takesTaps) {
        // Has the panel's own size and place, so it covers the whole text when added after the
        // panel.
        auto* image =
            Add(Engine::Get().SceneRoot(), "Band", {0, 0}, {480, 96})->AddComponent<Image>();
        image->color = Hex(color);
        image->raycastTarget = takesTaps;
    }

    // Records the scene afresh at each call, so changes made to nodes since the last call are
    // measured.
    std::vector<TextContrastCheck::Result> Measure() {
        return TextContrastCheck().Measure(SourcedDrawList::Record(Engine::Get()));
    }
    // For scenes with at most one text that counts. Nothing comes back when the check set the text
    // aside; more than one result fails the test, though the first is still returned.
    std::optional<TextContrastCheck::Result> Only() {
        auto results = Measure();
        EXPECT_LE(results.size(), 1u);
        if (results.empty()) return std::nullopt;
        return results.front();
    }

    SdlHeadless headless;
    std::filesystem::path pictures;
};

// Under points well inside each shape (edges are softened by the renderer), the colours the
// compositor lays one over another are the pixels the renderer draws.
TEST_F(TextContrastCheckTest, CompositorLaysWhatTheRendererDraws) {
    // Commands are placed by their centre on a 720 x 1280 canvas with y running upwards. The
    // shapes are kept apart, apart from the large box beneath them, so that a case below tells
    // about one shape.
    DrawList list;
    list.Add(MakeCommand(DrawCommand::Kind::Box, {360, 640}, {700, 1200}, Hex("#F3D9CC")));
    list.Add(MakeCommand(DrawCommand::Kind::Box, {200, 300}, {200, 200}, Hex("#0000008C")));
    // Spans x 380 to 620 and y 220 to 380. The border point x 384 lies midway in the 8 wide
    // border. The corner's circle is centred on (420, 260), and (383, 223) is about 52 from it,
    // beyond the radius of 40, so the backdrop must show there.
    auto rounded = MakeCommand(DrawCommand::Kind::Box, {500, 300}, {240, 160}, Hex("#FFFFFF"));
    rounded.cornerRadius = 40;
    rounded.borderWidth = 8;
    rounded.borderColor = Hex("#FF8A80");
    list.Add(rounded);
    // Spans x 100 to 300 with the halves meeting at 200, hence the points at 150 and 250.
    auto halves = MakeCommand(DrawCommand::Kind::Picture, {200, 700}, {200, 100}, Hex("#FF8080"));
    halves.group = "contrasttest";
    halves.name = "halves";
    list.Add(halves);
    // The 2:1 picture keeps its shape in the 200 x 200 box and becomes 200 x 100, from y 650 to
    // 750. The point at y 790 is inside the box but above the picture.
    auto fitted = MakeCommand(DrawCommand::Kind::Picture, {500, 700}, {200, 200}, Hex("#4A3B36"));
    fitted.group = "contrasttest";
    fitted.name = "wide";
    fitted.preserveAspect = true;
    list.Add(fitted);
    // No file has this name, so the renderer draws its placeholder. The point used is x 230, 20 in
    // from the left edge, clear of the name written in the middle.
    auto missing =
        MakeCommand(DrawCommand::Kind::Picture, {360, 1000}, {300, 120}, Hex("#FFFFFFC0"));
    missing.group = "contrasttest";
    missing.name = "no_such_art";
    list.Add(missing);
    auto half = halves;
    // The copy keeps picture and tint and moves to another centre. It then spans x 500 to 700, and
    // a fill of 0.3 ends at 560: 520 is filled, 660 is not.
    half.transform = MakeCommand(DrawCommand::Kind::Picture, {600, 1150}, {200, 100}, {}).transform;
    half.fillMethod = FillMethod::Horizontal;
    half.fillAmount = 0.3f;
    list.Add(half);
    auto stacked = MakeCommand(DrawCommand::Kind::Picture, {360, 450}, {100, 100}, Hex("#FFFFFF"));
    stacked.group = "contrasttest";
    stacked.name = "stacked";
    list.Add(stacked);
    // Spans y 400 to 500 and fills from the bottom, so a half fill ends at 450: the point at 420
    // shows the picture's lower colour and the one at 480 what lies beneath.
    auto rising = stacked;
    rising.transform =
        MakeCommand(DrawCommand::Kind::Picture, {100, 450}, {100, 100}, {}).transform;
    rising.fillMethod = FillMethod::Vertical;
    rising.fillAmount = 0.5f;
    list.Add(rising);
    // A fifth of a turn is 72 degrees, clockwise from the top. From the centre (360, 150), the
    // point (400, 190) lies at 45 degrees, inside the fill, and (450, 170) at about 77, past it.
    // Were the angle taken after stretching the picture to a square, the second would come to
    // about 66 and count as filled.
    auto dial = MakeCommand(DrawCommand::Kind::Picture, {360, 150}, {200, 100}, Hex("#5B8DC9"));
    dial.group = "contrasttest";
    dial.name = "wide";
    dial.fillMethod = FillMethod::Radial;
    dial.fillAmount = 0.2f;
    list.Add(dial);
    // The angle is in radians: 0.7854 is a quarter of pi, 45 degrees.
    list.Add(MakeCommand(DrawCommand::Kind::Box, {150, 1150}, {150, 40}, Hex("#5B8DC9"), 0.7854f));
    auto clipped = MakeCommand(DrawCommand::Kind::Box, {600, 500}, {100, 100}, Hex("#4CBF6B"));
    clipped.clipped = true;
    // The clip is a corner and a size: x 550 to 600, y 450 to 550, the left half of the box. So
    // 575 is drawn and 625 is cut away.
    clipped.clip = {550, 450, 50, 100};
    list.Add(clipped);
    headless.Render(list);

    struct Case {
        const char* where;
        Vec2 point;
    };
    const Case cases[] = {
        {"the backdrop", {40, 1200}},
        {"the dim over the backdrop", {200, 300}},
        {"the rounded box's fill", {500, 300}},
        {"its border", {384, 300}},
        {"outside its rounded corner", {383, 223}},
        {"the picture's dark half, tinted", {150, 700}},
        {"its see-through half, tinted", {250, 700}},
        {"the fitted picture", {500, 700}},
        {"above the fitted picture", {500, 790}},
        {"the placeholder", {230, 1000}},
        {"the filled part", {520, 1150}},
        {"past the fill", {660, 1150}},
        {"the top of a picture", {360, 480}},
        {"its bottom", {360, 420}},
        {"a picture filled from the bottom, its bottom", {100, 420}},
        {"above its fill", {100, 480}},
        // A dial's angles are the picture's own, not its stretched square's.
        {"a wide dial filled a fifth, inside its fill", {400, 190}},
        {"past its fill", {450, 170}},
        {"the turned box", {150, 1150}},
        {"outside the turned box's corner", {78, 1175}},
        {"inside the clip", {575, 500}},
        {"outside the clip", {625, 500}},
    };
    CanvasCompositor compositor;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // Starts from the bare canvas and lays the commands on in list order, the same order the
        // renderer draws them. Each is laid at each point, even where its shape does not reach, so
        // there the compositor has to give a colour that changes nothing.
        Color laid = CanvasCompositor::kCanvas;
        for (const auto& command : list.Commands())
            laid = ColorContrast::Over(compositor.ColorsAt(command, {c.point})[0], laid);
        const Color drawn = test::CanvasPixel(headless, c.point);
        // Two steps of 255 are allowed per channel, since the two sides may round their blending
        // differently.
        EXPECT_NEAR(laid.r, drawn.r, 2)
            << ColorContrast::Hex(laid) << " vs " << ColorContrast::Hex(drawn);
        EXPECT_NEAR(laid.g, drawn.g, 2)
            << ColorContrast::Hex(laid) << " vs " << ColorContrast::Hex(drawn);
        EXPECT_NEAR(laid.b, drawn.b, 2)
            << ColorContrast::Hex(laid) << " vs " << ColorContrast::Hex(drawn);
    }
}

// Builds a scene per case and compares the measured ratio. For white on #FF8A80 the luminances are
// 1 and about 0.41, so the ratio is 1.05 / 0.46 = 2.28.
TEST_F(TextContrastCheckTest, EachTextIsMeasuredAgainstWhatIsDrawnBeneathIt) {
    struct Case {
        const char* what;
        std::function<void()> build;
        std::optional<double> ratio;  // nothing: the text is not what the player reads
    };
    // In the faded case card and text both go to half: the red of the brown, 74, is mixed with the
    // 255 beneath and comes to about 164, which brings 10.66 down to 2.65.
    const Case cases[] = {
        {"white on the light coral", [] { Panel("#FF8A80", "#FFFFFF"); }, 2.28},
        {"white on a deep coral", [] { Panel("#C8483E", "#FFFFFF"); }, 4.72},
        {"brown on white", [] { Panel("#FFFFFF", "#4A3B36"); }, 10.66},
        {"brown on white, the card faded to half",
         [] { Panel("#FFFFFF", "#4A3B36")->opacity = 0.5f; }, 2.65},
        {"under a dialog's dim",
         [] {
             Panel("#FFFFFF", "#4A3B36");
             // Comes after the panel and spans the screen, so the text lies under a layer that
             // takes the taps and is not expected as a result at all.
             Backdrop("#00000066");
         },
         std::nullopt},
        {"under a band that takes the taps, set aside",
         [] {
             Panel("#FFFFFF", "#4A3B36");
             Band("#0000008C", true);
         },
         std::nullopt},
        {"under the same band letting the taps through, read through it",
         [] {
             Panel("#FFFFFF", "#4A3B36");
             // Black at alpha 0x8C leaves 45% of what is beneath: the white falls to about #737373
             // and the brown to about #211B18, which gives 3.59. The colour is that of the case
             // before; the taps alone decide whether the text counts.
             Band("#0000008C", false);
         },
         3.59},
        {"under a nearly opaque pill, a ghost of itself",
         [] {
             Panel("#FFFFFF", "#4A3B36");
             // Alpha 0xF0 lets about 6% of the text through, too little to count as something to
             // read.
             Band("#FFF4ECF0", false);
         },
         std::nullopt},
        {"under two bands, each see-through, that together leave a ghost",
         [] {
             Panel("#FFFFFF", "#4A3B36");
             // Alpha 0xC0 lets about a quarter through, and two such bands a quarter of a quarter,
             // about 6% as under the pill. The check therefore has to add up the layers instead of
             // judging them one at a time.
             Band("#FFF4ECC0", false);
             Band("#FFF4ECC0", false);
         },
         std::nullopt},
        {"under a faint veil that takes the taps (an input mask), set aside",
         [] {
             Panel("#FFFFFF", "#4A3B36");
             Backdrop("#4A3B3633");
         },
         std::nullopt},
        {"under a tap zone drawn in no colour, no veil",
         [] {
             Panel("#FFFFFF", "#4A3B36");
             // Takes the taps but has alpha 0, so it hides nothing, and the ratio stays that of
             // the uncovered panel.
             Band("#00000000", true);
         },
         10.66},
        {"under a faint sheen letting the taps through, seen through it",
         [] {
             Panel("#FFFFFF", "#4A3B36");
             // White over white changes nothing, while the brown is lightened to about #6C605C, so
             // the ratio drops from 10.66 to 6.06 but stays readable.
             Band("#FFFFFF30", false);
         },
         6.06},
        {"scrolled out of its viewport",
         [] {
             Node* viewport = Add(Engine::Get().SceneRoot(), "Viewport", {0, 300}, {720, 200});
             viewport->AddComponent<RectMask>();
             Node* panel = Panel("#FF8A80", "#FFFFFF");
             panel->SetParent(viewport);
             // Set after the change of parent, so it counts from the viewport's centre. The
             // viewport reaches 100 up from there, while the panel, 96 high and centred at 200,
             // begins at 152 and is clipped away whole.
             panel->position = {0, 200};
         },
         std::nullopt},
        {"off the screen",
         [] {
             // The screen ends 640 above its centre, and the panel's lower edge is at 900 - 48 =
             // 852.
             Panel("#FF8A80", "#FFFFFF")->position = {0, 900};
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's nodes, and SetUp's backdrop with them, so the backdrop is
        // laid again before the case builds on it.
        Engine::Reset();
        Backdrop("#FFF4EC");
        c.build();
        const auto result = Only();
        ASSERT_EQ(result.has_value(), c.ratio.has_value());
        // Both are empty here, as the line above has made sure, so there is no ratio to compare.
        if (!c.ratio) continue;
        EXPECT_NEAR(result->ratio, *c.ratio, 0.02) << result->Describe();
        // The limit for readable text is 4.5 and includes it: 4.72 passes, 3.59 does not.
        EXPECT_EQ(result->Readable(), *c.ratio >= 4.5);
    }
}

// Fixes the wording of a finding: path, text, both colours, the node behind and the ratio.
TEST_F(TextContrastCheckTest, AFindingNamesTheNodesTheTextAndBothColours) {
    struct Case {
        const char* panel;
        const char* text;
        float opacity;
        const char* described;
    };
    const Case cases[] = {
        {"#FF8A80", "#FFFFFF", 1,
         "Scene/Panel/Text \"开始游戏\": #FFFFFF on #FF8A80 (Scene/Panel) = 2.28:1"},
        {"#FFFFFF", "#4A3B36", 0.5f,
         "Scene/Panel/Text \"开始游戏\": #4A3B3680 (seen #655D5B) on #808080 (Scene/Panel) = "
         "1.62:1"},
        // 4.4998:1 falls short, and is not written as the 4.50 it would round to.
        {"#FFFFFF", "#777867", 1,
         "Scene/Panel/Text \"开始游戏\": #777867 on #FFFFFF (Scene/Panel) = 4.49:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.described);
        // No backdrop is laid here, so a half faded panel mixes with the black canvas: white
        // becomes #808080, and the brown's red, 74, over that gives 101, the 65 in #655D5B. The
        // text's own colour is given with its alpha, 4A3B3680, next to the one seen.
        Engine::Reset();
        Panel(c.panel, c.text)->opacity = c.opacity;
        const auto result = Only();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Describe(), c.described);
    }
}

// A text over a picture is read against the picture's own pixels, at its worst part; over a
// picture that has no file, against the placeholder the renderer draws in its place (here
// above the placeholder's name, which is drawn in its middle).
TEST_F(TextContrastCheckTest, PicturesAreReadFromTheirPixels) {
    struct Case {
        const char* picture;
        const char* text;
        bool readable;
    };
    const Case cases[] = {
        {"halves", "#FFFFFF", false},      // white is lost on the light half
        {"halves", "#000000", false},      // black on the dark one
        {"no_such_art", "#3B302D", true},  // the placeholder is a pale box
        {"no_such_art", "#FFFFFF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " on " + c.picture);
        Engine::Reset();
        // Black shows through the light half: white at alpha 0x80 comes to #808080, against which
        // white text has about 3.95:1, short of 4.5.
        Backdrop("#000000");
        Node* panel = Panel("#FFFFFF", c.text, "看视频领体力");
        panel->size = {480, 300};
        panel->GetComponent<Image>()->SetPicture("contrasttest", c.picture);
        // The label is 96 high and moves up by 100 in a panel of 300, so it spans 52 to 148 above
        // the centre, away from the placeholder's name but still on the panel.
        panel->Find("Text")->position = {0, 100};
        const auto result = Only();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Readable(), c.readable) << result->Describe();
        EXPECT_EQ(result->backgroundNode, "Scene/Panel");
    }
}

// Compares the recorded walk with the engine's own rendering of the same scene, then alters the
// engine's list one field at a time to show that the comparison notices.
TEST_F(TextContrastCheckTest, TheWalkDrawsWhatTheEngineDrawsAndKnowsWhoDrewIt) {
    Panel("#FF8A80", "#FFFFFF");
    Engine::Get().SceneRoot().Find("Panel")->AddChild("Hidden")->SetActive(false);
    const auto walked = SourcedDrawList::Record(Engine::Get());
    DrawList drawn;
    Engine::Get().Render(drawn);
    EXPECT_EQ(walked.DifferenceFrom(drawn), std::nullopt);
    // Backdrop, panel box and text, in drawing order; the inactive child adds none. The indices in
    // the cases below count on this order.
    ASSERT_EQ(walked.Commands().size(), 3u);
    EXPECT_EQ(walked.NodeOf(0).Path(), "Scene/Backdrop");
    EXPECT_EQ(walked.NodeOf(2).Path(), "Scene/Panel/Text");

    // The engine's list with one thing of one command drawn otherwise.
    struct Case {
        const char* what;
        std::size_t command;
        std::function<void(DrawCommand&)> spoil;
    };
    // Command 1 is the panel and 2 its text. The picture's fill and name are altered on the panel
    // too, which has no picture set, so they have to be compared whatever is drawn.
    const Case cases[] = {
        {"a text's size", 2, [](DrawCommand& c) { c.fontSize += 1; }},
        {"a text in bold", 2, [](DrawCommand& c) { c.bold = !c.bold; }},
        {"a text aligned otherwise", 2, [](DrawCommand& c) { c.hAlign = HAlign::Left; }},
        {"a box's corners", 1, [](DrawCommand& c) { c.cornerRadius += 4; }},
        {"a box's border", 1, [](DrawCommand& c) { c.borderColor = Hex("#123456"); }},
        {"a picture's fill", 1, [](DrawCommand& c) { c.fillAmount = 0.5f; }},
        {"a picture's name", 1, [](DrawCommand& c) { c.name = "other"; }},
        {"a clip's place", 1,
         [](DrawCommand& c) {
             c.clipped = true;
             c.clip = {0, 0, 10, 10};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList spoilt;
        for (std::size_t i = 0; i < drawn.Size(); ++i) {
            DrawCommand command = drawn.Commands()[i];
            if (i == c.command) c.spoil(command);
            spoilt.Add(command);
        }
        // The fallback text makes an unnoticed change fail the check below with a plain message,
        // where reading an empty optional would not.
        const auto difference = walked.DifferenceFrom(spoilt).value_or("no difference");
        // A search backwards from position 0 can match at the very start alone, so this asks
        // whether the message begins with the altered command's number.
        EXPECT_EQ(difference.rfind(fmt::format("command {}, the ", c.command), 0), 0u)
            << difference;
    }

    // A repeated first command leaves the three others equal, so the difference can come from the
    // count alone.
    drawn.Add(drawn.Commands().front());
    EXPECT_EQ(walked.DifferenceFrom(drawn), "the engine drew 4 commands, the walk 3");
}

}  // namespace
}  // namespace quistel
