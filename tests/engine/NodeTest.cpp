/*
 * Builds small node trees under the engine's scene root and checks lookup by path, sibling order,
 * rectangle layout and the order of component hooks. Hooks are watched through Recorder, which
 * appends to one shared event list that the tests compare as a whole, so a hook too many shows up
 * as well as one missing. Frames pass only when a test calls Step, and the fixture resets the
 * engine and empties the list before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace quistel {
namespace {

// Kept outside the components, so that events written while a node is being destroyed can still be
// read afterwards.
std::vector<std::string> gEvents;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    void Start() override { gEvents.push_back(tag_ + ":start"); }
    void OnEnable() override { gEvents.push_back(tag_ + ":enable"); }
    void OnDisable() override { gEvents.push_back(tag_ + ":disable"); }
    void Update(double) override { gEvents.push_back(tag_ + ":update"); }
    void OnDestroy() override { gEvents.push_back(tag_ + ":destroy"); }

private:
    std::string tag_;
};

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // Cleared after the reset, so that whatever leftover recorders might write while the old
        // tree goes is dropped too.
        gEvents.clear();
    }
    Node& Scene() { return Engine::Get().SceneRoot(); }
};

TEST_F(NodeTest, FindsChildrenByPathAndIndex) {
    auto* panel = Scene().AddChild("Panel");
    auto* title = panel->AddChild("Title");
    // A second child of the same name: lookups by path must return the first.
    panel->AddChild("Title");
    auto* deep = title->AddChild("Icon");
    EXPECT_EQ(Scene().Find("Panel/Title"), title);
    EXPECT_EQ(Scene().Find("Panel/Title/Icon"), deep);
    EXPECT_EQ(Scene().Find(""), &Scene());
    EXPECT_EQ(Scene().Find("Panel/Nope"), nullptr);
    EXPECT_EQ(Scene().Find("Panel/Title/Icon/More"), nullptr);
    EXPECT_EQ(panel->GetChild(0), title);
    EXPECT_EQ(panel->GetChild(5), nullptr);
    EXPECT_EQ(Scene().FindDeep("Icon"), deep);
    EXPECT_EQ(deep->Path(), "Scene/Panel/Title/Icon");
}

TEST_F(NodeTest, SiblingOrderCanBeChanged) {
    auto* a = Scene().AddChild("a");
    auto* b = Scene().AddChild("b");
    auto* c = Scene().AddChild("c");
    a->SetAsLastSibling();
    EXPECT_EQ(Scene().Children(), (std::vector<Node*>{b, c, a}));
    c->SetAsFirstSibling();
    EXPECT_EQ(Scene().Children(), (std::vector<Node*>{c, b, a}));
}

TEST_F(NodeTest, LifecycleHooksFollowActivityAndFrames) {
    auto* node = Scene().AddChild("n");
    node->AddComponent<Recorder>("r");
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r:enable"}));
    Engine::Get().Step(0.016);
    Engine::Get().Step(0.016);
    node->SetActive(false);
    Engine::Get().Step(0.016);
    node->SetActive(true);
    node->Destroy();
    Engine::Get().Step(0.016);
    // Enabling comes as soon as the component is added, but start waits for the first frame and
    // runs just before the first update. The third frame adds nothing as the node is inactive, and
    // switching it back on enables it without a second start.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r:enable", "r:start", "r:update", "r:update", "r:disable",
                                                 "r:enable", "r:disable", "r:destroy"}));
}

TEST_F(NodeTest, DeactivatingAParentDisablesTheWholeSubtreeOnce) {
    auto* parent = Scene().AddChild("p");
    auto* child = parent->AddChild("c");
    child->AddComponent<Recorder>("c");
    child->SetActive(false);
    parent->SetActive(false);
    // The child's own flag is on again, but its parent is still off, so no event comes until the
    // parent returns.
    child->SetActive(true);
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"c:enable", "c:disable", "c:enable"}));
}

TEST_F(NodeTest, ScaleZeroHidesButKeepsTheNode) {
    auto* node = Scene().AddChild("n");
    node->scale = {0, 0};
    EXPECT_TRUE(node->ActiveInHierarchy());
    EXPECT_FALSE(node->IsVisibleByScale());
    EXPECT_FALSE(node->HitTest(node->WorldPosition()));
}

TEST_F(NodeTest, AnchorsPivotAndPositionPlaceTheRectangle) {
    // A 200 x 100 box anchored at the top-right corner, pivot at its own top-right.
    auto* box = Scene().AddChild("box");
    box->anchorMin = box->anchorMax = {1, 1};
    box->pivot = {1, 1};
    box->size = {200, 100};
    box->position = {-20, -10};
    // The pivot lands at (720 - 20, 1280 - 10) = (700, 1270). As it is the box's own top-right
    // corner, the local origin at the bottom-left lies 200 x 100 further back, at (500, 1170).
    auto map = box->WorldTransform();
    EXPECT_FLOAT_EQ(map.Apply({0, 0}).x, 720 - 20 - 200);
    EXPECT_FLOAT_EQ(map.Apply({0, 0}).y, 1280 - 10 - 100);
    // A stretched child fills its parent less the size delta.
    auto* fill = box->AddChild("fill");
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    fill->size = {-20, -20};
    EXPECT_EQ(fill->RectSize(), (Vec2{180, 80}));
    EXPECT_TRUE(fill->HitTest({720 - 20 - 100, 1280 - 10 - 50}));
    // Moving in world position lands there whatever the parent's transform.
    box->scale = {2, 2};
    auto* dot = box->AddChild("dot");
    dot->SetWorldPosition({100, 200});
    EXPECT_NEAR(dot->WorldPosition().x, 100, 1e-3);
    EXPECT_NEAR(dot->WorldPosition().y, 200, 1e-3);
}

TEST_F(NodeTest, DestroyingFromInsideAnUpdateIsSafe) {
    struct SelfDestroyer : Component {
        void Update(double) override { GetNode().Parent()->Destroy(); }
    };
    auto* parent = Scene().AddChild("p");
    parent->AddChild("a")->AddComponent<SelfDestroyer>();
    parent->AddChild("b")->AddComponent<Recorder>("b");
    // The parent goes while its first child is being updated. The second child must then get
    // neither start nor update, only disable and destroy.
    Engine::Get().Step(0.016);
    Engine::Get().Step(0.016);
    EXPECT_EQ(Scene().ChildCount(), 0u);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"b:enable", "b:disable", "b:destroy"}));
}

}  // namespace
}  // namespace quistel
