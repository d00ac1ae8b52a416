/*
 * Sends presses through the engine's pointer calls and checks which node takes the tap and which
 * handlers run. The routing tests stack buttons, panels and hidden parents; each button made by
 * the helper appends its name to taps, so that list shows who was reached and in what order. The
 * handler tests use a single button and record numbers in calls, to pin down running order,
 * removal, and changes made while handlers run. The engine is one shared instance, so a test that
 * builds several scenes resets it in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"

namespace quistel {
namespace {

class TapRoutingTest : public test::WidgetTest {
  protected:
    // A button drawn as a picture with a caption, 200 x 100 in the middle of the screen.
    Button* MakeButton(Node& parent, const std::string& name, Vec2 pos = {0, 0}) {
        Node* node = AddBox(parent, name, pos, {200, 100});
        node->AddComponent<Image>("common", "btn_bg");
        auto* button = node->AddComponent<Button>();
        Node* caption = node->AddChild("Text");
        // Anchors from 0 to 1 with no size of its own stretch the caption over the whole button,
        // so a tap aimed at the caption also falls inside the button.
        caption->anchorMin = {0, 0};
        caption->anchorMax = {1, 1};
        caption->size = {0, 0};
        caption->AddComponent<Label>("确定");
        // The name is captured by value because the handler outlives this call and its reference
        // parameter.
        button->AddListener([this, name] { taps.push_back(name); });
        return button;
    }

    std::vector<std::string> taps;
};

TEST_F(TapRoutingTest, TheTopmostButtonUnderThePointerGetsTheTap) {
    MakeButton(Scene(), "Below");
    // Shifted by 50, this button spans x 310 to 510 and Below spans 260 to 460. The press at 360 -
    // 90 = 270 therefore meets Below alone.
    Button* above = MakeButton(Scene(), "Above", {50, 0});
    // The caption does not catch the pointer, so the tap lands on the button itself.
    EXPECT_TRUE(Engine::Get().TapNode(*above->GetNode().Find("Text")));
    EXPECT_EQ(Engine::Get().LastTapped(), &above->GetNode());
    // Where only the lower one lies, it gets the tap.
    Engine::Get().PointerDown({720 / 2 - 90, 640});
    Engine::Get().PointerUp({720 / 2 - 90, 640});
    EXPECT_EQ(taps, (std::vector<std::string>{"Above", "Below"}));
}

TEST_F(TapRoutingTest, APanelAboveAButtonTakesItsTaps) {
    Button* button = MakeButton(Scene(), "Btn");
    Node* panel = AddBox(Scene(), "Panel", {0, 0}, {720, 1280});
    auto* picture = panel->AddComponent<Image>();
    // Half transparent on purpose: what blocks the pointer is raycastTarget, not how opaque the
    // picture is.
    picture->color = {0, 0, 0, 128};

    EXPECT_FALSE(Engine::Get().TapNode(button->GetNode()));
    EXPECT_TRUE(taps.empty());

    // A picture that lets the pointer through does not block.
    picture->raycastTarget = false;
    EXPECT_TRUE(Engine::Get().TapNode(button->GetNode()));
    EXPECT_EQ(taps, (std::vector<std::string>{"Btn"}));
}

// A window that opens between the press and the release (a result window at a level's end)
// takes the release: the button it now covers must not act behind it.
TEST_F(TapRoutingTest, APanelThatOpensDuringThePressTakesTheRelease) {
    MakeButton(Scene(), "Btn");
    Engine::Get().PointerDown({720 / 2, 640});
    // The panel must be added after PointerDown. Added earlier, it would take the press as well,
    // which is the plain covered case.
    Node* panel = AddBox(Scene(), "Panel", {0, 0}, {720, 1280});
    panel->AddComponent<Image>()->color = {0, 0, 0, 128};
    Engine::Get().PointerUp({720 / 2, 640});
    EXPECT_TRUE(taps.empty());

    // Once it is gone again, a whole press reaches the button as before.
    panel->SetActive(false);
    Engine::Get().PointerDown({720 / 2, 640});
    Engine::Get().PointerUp({720 / 2, 640});
    EXPECT_EQ(taps, (std::vector<std::string>{"Btn"}));
}

TEST_F(TapRoutingTest, HiddenButtonsGetNothing) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and work on a button that is
        // made later.
        void (*hide)(Node&);
    };
    const Case cases[] = {
        {"inactive", [](Node& n) { n.SetActive(false); }},
        {"inactive parent", [](Node& n) { n.Parent()->SetActive(false); }},
        {"scale 0",
         [](Node& n) {
             n.scale = {0, 0};
         }},
        {"parent at scale 0",
         [](Node& n) {
             // One axis at 0 is enough to leave the button without an area.
             n.Parent()->scale = {0, 1};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        // The reset does not touch this fixture member, so it is cleared by hand.
        taps.clear();
        // Gives the button a parent of its own, so the parent cases hide Holder and not the scene
        // root.
        Node* holder = Scene().AddChild(Engine::MakeScreenNode("Holder"));
        Button* button = MakeButton(*holder, "Btn");
        c.hide(button->GetNode());
        EXPECT_FALSE(Engine::Get().TapNode(button->GetNode()));
        // A finger at the spot reaches nothing either.
        Engine::Get().PointerDown({360, 640});
        Engine::Get().PointerUp({360, 640});
        EXPECT_TRUE(taps.empty());
        EXPECT_EQ(Engine::Get().LastTapped(), nullptr);
    }
}

TEST_F(TapRoutingTest, ANonInteractableButtonSwallowsTheTap) {
    MakeButton(Scene(), "Below");
    Button* above = MakeButton(Scene(), "Above");
    above->interactable = false;
    // The tap counts as delivered although no handler runs, and Below, at the same spot, gets
    // nothing.
    EXPECT_TRUE(Engine::Get().TapNode(above->GetNode()));
    EXPECT_TRUE(taps.empty());
    above->interactable = true;
    EXPECT_TRUE(Engine::Get().TapNode(above->GetNode()));
    EXPECT_EQ(taps, (std::vector<std::string>{"Above"}));
}

TEST_F(TapRoutingTest, APictureInsideAButtonPassesTheTapUp) {
    Button* button = MakeButton(Scene(), "Btn");
    Node* icon = AddBox(button->GetNode(), "Icon", {0, 0}, {50, 50});
    icon->AddComponent<Image>("common", "icon");
    EXPECT_TRUE(Engine::Get().TapNode(*icon));
    EXPECT_EQ(taps, (std::vector<std::string>{"Btn"}));
}

class ButtonHandlersTest : public test::WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // There is no Image here: a Button catches the pointer without one.
        node = AddBox(Scene(), "Btn", {0, 0}, {200, 100});
        button = node->AddComponent<Button>();
    }
    Node* node = nullptr;
    Button* button = nullptr;
    std::vector<int> calls;
};

TEST_F(ButtonHandlersTest, RunInOrderAndCanBeRemovedById) {
    button->AddListener([this] { calls.push_back(1); });
    auto second = button->AddListener([this] { calls.push_back(2); });
    button->AddListener([this] { calls.push_back(3); });
    Engine::Get().TapNode(*node);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));

    EXPECT_TRUE(button->RemoveListener(second));
    EXPECT_FALSE(button->RemoveListener(second));
    calls.clear();
    Engine::Get().TapNode(*node);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));

    button->RemoveAllListeners();
    calls.clear();
    // With no handlers left the button still takes the tap.
    EXPECT_TRUE(Engine::Get().TapNode(*node));
    EXPECT_TRUE(calls.empty());
}

TEST_F(ButtonHandlersTest, AHandlerMayChangeTheListWhileItRuns) {
    Button::ListenerId self = 0;
    // The id is known only once AddListener has returned, so self is captured by reference. A copy
    // would hold 0 and remove the wrong thing.
    self = button->AddListener([this, &self] {
        calls.push_back(1);
        button->RemoveListener(self);
        button->AddListener([this] { calls.push_back(9); });
    });
    button->AddListener([this] { calls.push_back(2); });
    Engine::Get().TapNode(*node);
    // The change shows from the next tap on.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    Engine::Get().TapNode(*node);
    // The first handler is gone and its addition was appended, so 9 comes after 2.
    EXPECT_EQ(calls, (std::vector<int>{2, 9}));
}

TEST_F(ButtonHandlersTest, HandlersAfterOneThatDestroysTheButtonDoNotRun) {
    button->AddListener([this] {
        calls.push_back(1);
        node->Destroy();
    });
    button->AddListener([this] { calls.push_back(2); });
    Engine::Get().TapNode(*node);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    // Destroy takes effect later; after a step the node can no longer be found, and node and
    // button must not be used.
    Engine::Get().Step(0.016);
    EXPECT_EQ(Scene().Find("Btn"), nullptr);
}

}  // namespace
}  // namespace quistel
