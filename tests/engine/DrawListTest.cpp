/*
 * Checks equality of draw commands by changing one field at a time. Each case copies a filled-in
 * base command, applies its change to the copy and expects the two to differ; a copy left alone
 * must still be equal. The clip is tried apart from the table, since its effect depends on the
 * clipped flag.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/DrawList.h"

namespace quistel {
namespace {

// Whether two frames' lists are the same decides whether a frame is drawn at all: every field
// that changes what is drawn must make them differ.
TEST(DrawCommandTest, EveryFieldThatIsDrawnMakesCommandsDiffer) {
    DrawCommand base;
    base.transform = Affine2D::Translate({10, 20});
    base.size = {100, 40};
    base.color = {1, 2, 3, 255};
    base.group = "icons";
    base.name = "gold";
    // Two lines, so that one case can change the second and another can drop it.
    base.lines = {"金币", "100"};
    struct Case {
        const char* what;
        DrawCommand::Kind kind;
        std::function<void(DrawCommand&)> change;
    };
    using K = DrawCommand::Kind;
    // Each case pairs its field with a kind that uses it, such as the fill amount with Picture and
    // the font size with Text, as a command of another kind may have no use for it.
    const Case cases[] = {
        {"kind", K::Box, [](DrawCommand& c) { c.kind = K::Text; }},
        {"moved", K::Box, [](DrawCommand& c) { c.transform.tx += 0.01f; }},
        {"turned", K::Box, [](DrawCommand& c) { c.transform.b = 0.01f; }},
        {"scaled", K::Box, [](DrawCommand& c) { c.transform.d = 1.01f; }},
        {"resized", K::Box, [](DrawCommand& c) { c.size.y += 1; }},
        {"recoloured", K::Box, [](DrawCommand& c) { c.color.g = 3; }},
        {"faded", K::Text, [](DrawCommand& c) { c.color.a = 254; }},
        {"corners", K::Box, [](DrawCommand& c) { c.cornerRadius = 4; }},
        {"border width", K::Box, [](DrawCommand& c) { c.borderWidth = 1; }},
        {"border colour", K::Box, [](DrawCommand& c) { c.borderColor.r = 0; }},
        {"clipped", K::Box, [](DrawCommand& c) { c.clipped = true; }},
        {"picture", K::Picture, [](DrawCommand& c) { c.name = "gem"; }},
        {"picture group", K::Picture, [](DrawCommand& c) { c.group = "heads"; }},
        {"fill method", K::Picture, [](DrawCommand& c) { c.fillMethod = FillMethod::Radial; }},
        {"fill amount", K::Picture, [](DrawCommand& c) { c.fillAmount = 0.5f; }},
        {"fitted", K::Picture, [](DrawCommand& c) { c.preserveAspect = true; }},
        {"one line's text", K::Text, [](DrawCommand& c) { c.lines[1] = "101"; }},
        {"a line fewer", K::Text, [](DrawCommand& c) { c.lines.pop_back(); }},
        {"font size", K::Text, [](DrawCommand& c) { c.fontSize = 27; }},
        {"line height", K::Text, [](DrawCommand& c) { c.lineHeight = 34; }},
        {"across", K::Text, [](DrawCommand& c) { c.hAlign = HAlign::Right; }},
        {"down", K::Text, [](DrawCommand& c) { c.vAlign = VAlign::Bottom; }},
        {"bold", K::Text, [](DrawCommand& c) { c.bold = true; }},
        {"a broken size", K::Box,
         [](DrawCommand& c) { c.size.x = std::numeric_limits<float>::quiet_NaN(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrawCommand before = base;
        // The kind is set before the copy is taken, so that the case's change is the only
        // difference.
        before.kind = c.kind;
        DrawCommand after = before;
        c.change(after);
        EXPECT_FALSE(after == before);
        // Guards against a comparison that finds everything different, which would pass the check
        // above. The NaN case changes only the other command, so this one still equals its copy.
        EXPECT_TRUE(before == DrawCommand(before));
    }
    // A clip counts only for a clipped command, the way it is drawn.
    DrawCommand clipped = base, moved = base;
    moved.clip = {1, 2, 3, 4};
    EXPECT_TRUE(clipped == moved);
    clipped.clipped = moved.clipped = true;
    EXPECT_FALSE(clipped == moved);
}

}  // namespace
}  // namespace quistel
