/*
 * Tests the red dots that RedPointSc puts on buttons: where a dot sits, that a button has one at
 * most, that a hidden dot is used again, and that a destroyed button leaves no record. The tests
 * share the engine and RedPointSc singletons, so the fixture resets the engine around each one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "support/TestEnvironment.h"
#include "ui/RedPointSc.h"

namespace quistel::test {
namespace {

constexpr float kEps = 1e-3f;

class RedPointTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        // Makes each test load its templates anew instead of taking copies cached by an earlier
        // one.
        Template::ClearCache();
    }
    void TearDown() override { Engine::Reset(); }

    static Node* Button(const char* name, Vec2 size) {
        Node* b = Engine::Get().SceneRoot().AddChild(name);
        b->size = size;
        return b;
    }
    static RedPointSc& Dots() { return RedPointSc::Instance(); }
    // A missing dot counts as not shown, so callers may pass the result of RedPointOf directly.
    static bool Shown(const Node* dot) { return dot != nullptr && dot->IsVisibleByScale(); }

    TestEnvironment env_;
};

TEST_F(RedPointTest, DotSitsAtTheTopRightCornerOrWhereAsked) {
    struct Case {
        Vec2 button;
        Vec2 special;
        Vec2 expected;
    };
    // The dot template is 28 x 28: x = w/2 - 14 + 5, y = h/2 - 14 + 5.
    const Case cases[] = {
        {{200, 80}, {0, 0}, {91, 31}},
        {{120, 120}, {0, 0}, {51, 51}},
        {{200, 80}, {-30, 12}, {-30, 12}},
        {{200, 80}, {0, 20}, {0, 20}},
    };
    for (const Case& c : cases) {
        Node* button = Button("Btn", c.button);
        Dots().ShowRedPoint(*button, c.special);
        Node* dot = Dots().RedPointOf(*button);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->Parent(), button);
        EXPECT_TRUE(Shown(dot));
        EXPECT_NEAR(dot->position.x, c.expected.x, kEps);
        EXPECT_NEAR(dot->position.y, c.expected.y, kEps);
        button->Destroy();
    }
}

TEST_F(RedPointTest, OneDotPerButtonAndHiddenDotsAreReused) {
    Node* a = Button("A", {100, 100});
    Node* b = Button("B", {100, 100});
    // Hiding a dot that was never shown must be harmless and must not create one.
    Dots().HideRedPoint(*a);
    EXPECT_EQ(Dots().RedPointOf(*a), nullptr);

    Dots().ShowRedPoint(*a);
    Node* dot = Dots().RedPointOf(*a);
    Dots().ShowRedPoint(*a, {10, 10});
    EXPECT_EQ(Dots().RedPointOf(*a), dot);
    EXPECT_EQ(a->ChildCount(), 1u);
    // The second call does not move the dot: 50 - 14 + 5 = 41, not the 10 asked for.
    EXPECT_NEAR(dot->position.x, 41, kEps);

    Dots().HideRedPoint(*a);
    EXPECT_EQ(Dots().RedPointOf(*a), nullptr);
    EXPECT_EQ(a->ChildCount(), 0u);
    EXPECT_EQ(dot->Parent(), Dots().redPointCntr);
    EXPECT_FALSE(Shown(dot));

    // The hidden dot is the one the next button gets; no new copy is made.
    Dots().ShowRedPoint(*b);
    EXPECT_EQ(Dots().RedPointOf(*b), dot);
    EXPECT_EQ(Dots().redPointCntr->ChildCount(), 0u);
    // The spare dot is now on b, so a needs another.
    Dots().ShowRedPoint(*a);
    EXPECT_NE(Dots().RedPointOf(*a), dot);
}

// A button destroyed with its dot on must not leave a record that a later node at the same
// address would inherit ("already has a dot", so it never gets one).
TEST_F(RedPointTest, DestroyedButtonIsForgotten) {
    Node* gone = Button("Gone", {100, 100});
    Dots().ShowRedPoint(*gone);
    gone->Destroy();
    // Finishes the destruction now, so the address can be given out again.
    Node::FlushDestroyed();
    // Several rounds make it likelier that a new button gets an old address.
    for (int i = 0; i < 8; ++i) {
        Node* fresh = Button("Fresh", {100, 100});
        EXPECT_EQ(Dots().RedPointOf(*fresh), nullptr);
        Dots().ShowRedPoint(*fresh);
        Node* dot = Dots().RedPointOf(*fresh);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->Parent(), fresh);
        fresh->Destroy();
        Node::FlushDestroyed();
    }
}

}  // namespace
}  // namespace quistel::test
