/*
 * Tests how toggles in a group keep one another in step, both when tapped and when set from code.
 * The tabs are built outside the group, and each test decides when they join, because state set
 * before joining is part of what is tested. Listeners write entries such as "2+" or "0-" into one
 * shared list, which gives the order of changes across all tabs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "engine/widgets/Toggle.h"
#include "engine/widgets/ToggleGroup.h"

namespace quistel {
namespace {

// Three tabs side by side, each with a checkmark, in one group.
class ToggleGroupTest : public test::WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Node* bar = AddBox(Scene(), "Tabs", {0, 0}, {600, 100});
        group = bar->AddComponent<ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            // The centres fall at -200, 0 and 200; at 180 wide, neighbours stay 20 apart and a tap
            // hits one tab.
            Node* tab = AddBox(*bar, "Tab" + std::to_string(i),
                               {-200.0f + 200.0f * static_cast<float>(i), 0}, {180, 100});
            tab->AddChild("Checkmark");
            auto* t = tab->AddComponent<Toggle>();
            t->onValueChanged.AddListener(
                [this, i](bool on) { heard.push_back(std::to_string(i) + (on ? "+" : "-")); });
            tabs.push_back(t);
        }
    }

    // Joins in index order, which decides the winner when several tabs are already on.
    void JoinAll() {
        for (auto* t : tabs) t->SetGroup(group);
    }
    std::vector<bool> States() const {
        std::vector<bool> out;
        for (auto* t : tabs) out.push_back(t->IsOn());
        return out;
    }
    bool MarkShown(int i) const { return tabs[i]->GetNode().Find("Checkmark")->ActiveSelf(); }

    ToggleGroup* group = nullptr;
    std::vector<Toggle*> tabs;
    std::vector<std::string> heard;
};

TEST_F(ToggleGroupTest, ExactlyOneIsOn) {
    JoinAll();
    // None was on: the group turns the first on when it starts.
    Engine::Get().Step(0.016);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
    // Drops anything heard while the group started, so the next check sees the tap alone.
    heard.clear();

    EXPECT_TRUE(Engine::Get().TapNode(tabs[2]->GetNode()));
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    // The old tab reports off before the new one reports on.
    EXPECT_EQ(heard, (std::vector<std::string>{"0-", "2+"}));
    EXPECT_FALSE(MarkShown(0));
    EXPECT_TRUE(MarkShown(2));

    // Tapping the one that is on leaves it on and says nothing.
    heard.clear();
    Engine::Get().TapNode(tabs[2]->GetNode());
    // Switching off the only tab that is on is refused from code too.
    tabs[2]->SetIsOn(false);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(heard.empty());

    // Set from code, the same holds.
    tabs[1]->SetIsOn(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
}

TEST_F(ToggleGroupTest, JoiningWhileOnTurnsTheOthersOff) {
    tabs[0]->SetIsOnWithoutNotify(true);
    tabs[1]->SetIsOnWithoutNotify(true);
    JoinAll();
    // Tab 1 joins after tab 0, so the later one stays on.
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
}

TEST_F(ToggleGroupTest, AllowSwitchOffLetsTheLastOneGo) {
    group->allowSwitchOff = true;
    JoinAll();
    Engine::Get().Step(0.016);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
    Engine::Get().TapNode(tabs[1]->GetNode());
    // The second tap on the same tab switches it off again, leaving none on.
    Engine::Get().TapNode(tabs[1]->GetNode());
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(heard, (std::vector<std::string>{"1+", "1-"}));
}

TEST_F(ToggleGroupTest, AToggleOutsideTheGroupIsFree) {
    JoinAll();
    tabs[0]->SetIsOn(true);
    tabs[2]->SetGroup(nullptr);
    tabs[2]->SetIsOn(true);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, true}));
    tabs[2]->SetIsOn(false);
    EXPECT_FALSE(tabs[2]->IsOn());
    // A member that goes away leaves the group consistent.
    tabs[1]->GetNode().Destroy();
    // Tab 2 left and tab 1 was destroyed, so tab 0 alone remains, with no engine step needed in
    // between.
    EXPECT_EQ(group->Toggles().size(), 1u);
}

}  // namespace
}  // namespace quistel
