#include <gtest/gtest.h>

#include <string>

#include "engine/DrawList.h"
#include "engine/widgets/Label.h"
#include "progress/StrengthGOSc.h"
#include "story/SelectFixture.h"
#include "support/ScreenRect.h"

namespace quistel {
namespace {

// The middle of a label's first drawn line on the screen, worked out as the renderer places
// the block of lines in its box.
Vec2 FirstLineMiddle(const Label& label) {
    DrawList list;
    list.currentTransform = label.GetNode().WorldTransform();
    label.Draw(list);
    EXPECT_EQ(list.Size(), 1u);
    if (list.Size() == 0) return {};
    const DrawCommand& cmd = list.Commands().front();
    const float total = cmd.lineHeight * static_cast<float>(cmd.lines.size());
    float top = cmd.size.y;
    if (cmd.vAlign == VAlign::Middle) top -= (cmd.size.y - total) / 2;
    if (cmd.vAlign == VAlign::Bottom) top -= cmd.size.y - total;
    return cmd.transform.Apply({cmd.size.x / 2, top - cmd.lineHeight / 2});
}

class StoryListHeaderTest : public test::SelectFixture {};

// The stamina number sits on the centre line of the two round icons beside it, whether the
// countdown under it is running or not, and between them; the countdown stays in the pill.
// Numbers of up to three digits with the countdown keep the template's font size, so they
// stay on that line.
TEST_F(StoryListHeaderTest, TheStaminaNumberSitsOnTheIconsCentreLine) {
    struct Case {
        WindowType window;
        int cap;
        int stamina;
        const char* text;
    };
    const Case cases[] = {{WindowType::ChapterWindow, 10, 10, "10\n "},
                          {WindowType::ChapterWindow, 10, 9, "9\n 04:59"},
                          {WindowType::ChapterWindow, 10, 0, "0\n 04:59"},
                          {WindowType::LevelWindow, 10, 10, "10\n "},
                          {WindowType::LevelWindow, 10, 3, "3\n 04:59"},
                          {WindowType::LevelWindow, 100, 99, "99\n 04:59"},
                          {WindowType::ChapterWindow, 1000, 999, "999\n 04:59"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(WindowTypeName(c.window) + " " + std::to_string(c.stamina) + " of " +
                     std::to_string(c.cap));
        Engine::Reset();
        TheGameUtils::Max_Vitality = c.cap;
        SetStamina(c.stamina);
        Open(c.window);
        Node* root = WindowManager::Instance().Find(c.window)->GetRoot();
        Node* strength = root->FindDeep("Strength");
        ASSERT_NE(strength, nullptr);
        const auto* text = strength->FindDeep("TimeTxt")->GetComponent<Label>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Text(), c.text);

        const Rect icon = test::ScreenRect(*strength->Find("Icon"));
        const Rect add = test::ScreenRect(*strength->Find("AddStrength"));
        const Vec2 number = FirstLineMiddle(*text);
        EXPECT_NEAR(number.y, icon.y + icon.h / 2, 1.0f);
        EXPECT_NEAR(number.y, add.y + add.h / 2, 1.0f);
        EXPECT_NEAR(number.x, (test::Right(icon) + add.x) / 2, 1.0f);
        // Both lines, the countdown too, lie inside the pill.
        const Rect pill = test::ScreenRect(*strength);
        const Rect box = test::ScreenRect(text->GetNode());
        EXPECT_GE(box.y, pill.y) << test::Describe(box) << " in " << test::Describe(pill);
        EXPECT_LE(test::Top(box), test::Top(pill));
        EXPECT_GE(box.h, text->LineHeight() * 2 - 0.01f);
    }
}

}  // namespace
}  // namespace quistel
