/*
 * Checks the text of the stamina label, first from the formatting function alone and then on a
 * widget in the scene. In the scene test a change in the stamina service reaches the label through
 * the component while the widget is active; a hidden widget keeps its old text and catches up when
 * it is shown again. A tap on the widget has to open the video offer.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/EventManager.h"
#include "core/IPlayerBaseSystem.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/Label.h"
#include "progress/StrengthGOSc.h"
#include "progress/StrengthUISc.h"
#include "progress/TheGameUtils.h"
#include "story/SelectWindows.h"
#include "support/GameFixture.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"

namespace quistel {
namespace {

TEST(StrengthLabelFormat, TheNumberThenTheTimeToTheNextPointBelowTheCap) {
    struct Case {
        int strength, cap, counted, period;
        const char* text;
    };
    // The time shown is the period less the seconds counted: 300 - 200 = 100 s gives 01:40. At the
    // cap a single space stands in its place, so the text still has two lines. Minutes are not
    // turned into hours, so 6000 s reads 100:00.
    const Case cases[] = {
        {10, 10, 0, 300, "10\n "},
        {7, 10, 200, 300, "7\n 01:40"},
        {0, 10, 0, 300, "0\n 05:00"},
        {9, 10, 299, 300, "9\n 00:01"},
        {3, 10, 0, 6000, "3\n 100:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrengthUISc::Format(c.strength, c.cap, c.counted, c.period), c.text);
    }
}

class StrengthLabelTest : public test::GameFixture {
protected:
    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
        RegisterSelectWindows();
        TheGameUtils::Max_Vitality = 10;
        TheGameUtils::Vitality_Recover_Rate = 300;
        widget_ = Engine::Get().SceneRoot().AddChild("Strength");
        // The component is not handed this label and has to find it beneath the widget, so the
        // child is made before the component is added.
        label_ = widget_->AddChild("TimeTxt")->AddComponent<Label>();
    }

    void TearDown() override {
        WindowFactory::Register(WindowType::WatchAdWindow, {});
        EventManager::RemoveAllListener();
        Engine::Reset();
        TheGameUtils::ResetToDefaults();
        GameFixture::TearDown();
    }

    Node* widget_ = nullptr;
    Label* label_ = nullptr;
};

TEST_F(StrengthLabelTest, TheLabelFollowsTheStaminaWhileShownAndATapOffersAVideo) {
    auto* player = Game().GetSystem<IPlayerBaseSystem>();
    player->SetStrength(7);
    player->SetStrenCountTime(200);
    player->SetLastTime(std::to_string(env_.Clock().UnixSeconds()));
    // Before the stamina service is set up the label is left alone.
    widget_->AddComponent<StrengthUISc>();
    EXPECT_EQ(label_->Text(), "");

    StrengthGOSc::Instance().initOnce();
    EXPECT_EQ(label_->Text(), "7\n 01:40");
    // One tick takes the counter from 200 to 201, which leaves 99 s, or 01:39.
    Engine::Get().Step(1.0);
    EXPECT_EQ(label_->Text(), "7\n 01:39");

    widget_->SetActive(false);
    StrengthGOSc::Instance().changeStrenNum(3);
    EXPECT_EQ(label_->Text(), "7\n 01:39");
    // Showing the widget must refresh the text at once. The change from 7 to 10 was made while it
    // was hidden, and no tick runs before the check.
    widget_->SetActive(true);
    EXPECT_EQ(label_->Text(), "10\n ");

    ASSERT_TRUE(Engine::Get().TapNode(*widget_));
    Engine::Get().Step(0.6);
    EXPECT_TRUE(WindowManager::Instance().Find(WindowType::WatchAdWindow)->IsVisible());
}

}  // namespace
}  // namespace quistel
