/*
 * Covers the small helpers of the engine: delayed callbacks, weighted random picks, record
 * copying, hiding by scale, maps keyed by number text and world to canvas conversion. The delayed
 * calls advance only as the test steps the engine, so the frame counts decide what has fired.
 * Random draws can be replaced by a scripted source, which the fixture removes again along with
 * the engine state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "config/NormalSuite.h"
#include "engine/Engine.h"
#include "engine/SomeExFun.h"
#include "engine/SomeUtils.h"
#include "engine/VectorConvertHelper.h"

namespace quistel {
namespace {

class SomeUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override {
        // An installed source may capture locals of the test by reference, so it must be gone
        // before another test draws from it.
        SomeUtils::SetRandomSource(nullptr);
        Engine::Reset();
    }
    static void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) Engine::Get().Step(dt);
    }
};

TEST_F(SomeUtilsTest, WaitOneFrameCallsBackAfterSixHundredthsOfASecondNotOneFrame) {
    int calls = 0;
    SomeUtils::WaitOneFrame([&] { ++calls; });
    // The wait is 0.06 s: three frames of 1/60 s stay below it and the fourth passes it.
    Frames(3);  // 0.05 s
    EXPECT_EQ(calls, 0);
    Frames(1);  // 0.067 s
    EXPECT_EQ(calls, 1);
    Frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(SomeUtilsTest, WaitSecFunCallsBackOnceAfterItsSecondsUnlessItsOwnerWent) {
    int calls = 0, orphaned = 0;
    SomeUtils::WaitSecFun([&] { ++calls; }, 2.0f);
    Node* owner = Engine::Get().SceneRoot().AddChild("icon");
    SomeUtils::WaitSecFun([&] { ++orphaned; }, 1.0f, owner);
    // The owner goes at 0.5 s, before its 1 s wait is over, so that callback must be dropped
    // rather than run late.
    Frames(5, 0.1);
    owner->Destroy();
    // 1.9 s have passed by now. The two further frames reach 2.1 s, clear of any rounding in the
    // summed 0.1 s steps.
    Frames(14, 0.1);
    EXPECT_EQ(calls, 0);
    Frames(2, 0.1);
    EXPECT_EQ(calls, 1);
    Frames(30, 0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(orphaned, 0);
}

TEST_F(SomeUtilsTest, GetRandomIdPicksTheFirstCumulativeValueAboveTheDraw) {
    OrderedMap<int, float> chances;
    chances.insert(5, 0.3f);
    chances.insert(9, 0.5f);
    struct Case {
        float r;
        int id;
    };
    // The values are running totals, not separate weights: below 0.3 gives 5, from 0.3 up to 0.5
    // gives 9, and the rest gives 0 for no pick. The comparison is strict, so a draw of exactly
    // 0.3 already belongs to 9.
    for (const Case c : {Case{0.1f, 5}, Case{0.4f, 9}, Case{0.9f, 0}, Case{0.0f, 5}, Case{0.3f, 9}, Case{0.5f, 0},
                         Case{1.0f, 0}}) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(SomeUtils::GetRandomId(chances, c.r), c.id);
    }
    EXPECT_EQ(SomeUtils::GetRandomId(OrderedMap<int, float>{}, 0.1f), 0);

    // Draws are taken from the back: 0.05 comes first and picks 5, then 0.45 picks 9.
    std::vector<float> draws{0.45f, 0.05f};
    SomeUtils::SetRandomSource([&] {
        float r = draws.back();
        draws.pop_back();
        return r;
    });
    EXPECT_EQ(SomeUtils::GetRandomId(chances), 5);
    EXPECT_EQ(SomeUtils::GetRandomId(chances), 9);
}

TEST_F(SomeUtilsTest, CopyPropCopiesEveryListedFieldOfARecord) {
    NormalSuite from;
    from.Id = 102;
    from.Name = "简约双人沙发";
    from.MainIcon = "ptjj_sofa_2_big";
    from.NextId = 103;
    from.UpLevel = "380|480";
    from.BuffID = 1001;
    from.BuffValue = "150|190";
    NormalSuite to;
    // The source leaves Exp at 0, so the 9 must be overwritten: defaults are copied too, not just
    // the fields that were filled in.
    to.Exp = 9;
    SomeUtils::CopyProp(from, to);
    EXPECT_EQ(to.Id, 102);
    EXPECT_EQ(to.Name, from.Name);
    EXPECT_EQ(to.MainIcon, from.MainIcon);
    EXPECT_EQ(to.NextId, 103);
    EXPECT_EQ(to.UpLevel, from.UpLevel);
    EXPECT_EQ(to.BuffID, 1001);
    EXPECT_EQ(to.BuffValue, from.BuffValue);
    EXPECT_EQ(to.Exp, 0);
}

TEST_F(SomeUtilsTest, HideAndShowByScaleKeepTheNodeAndItsState) {
    Node* node = Engine::Get().SceneRoot().AddChild("IQ");
    node->scale = {0.5f, 0.5f};
    SomeExFun::MyHide(node);
    EXPECT_FALSE(node->IsVisibleByScale());
    EXPECT_TRUE(node->ActiveSelf());
    // Showing sets the scale to 1 and does not bring back the 0.5 from before the hiding.
    SomeExFun::MyShow(*node);
    EXPECT_EQ(node->scale, (Vec2{1, 1}));
    SomeExFun::MyHide(static_cast<Node*>(nullptr));
}

TEST_F(SomeUtilsTest, SavedMapsAreKeyedByTheIntsText) {
    OrderedMap<std::string, int> dic;
    SomeExFun::SaveSet(dic, 1001, 5);
    SomeExFun::SaveSet(dic, 7, 1);
    // Saving under 1001 again replaces the 5, which is why the map ends with two entries and not
    // three.
    SomeExFun::SaveSet(dic, 1001, 6);
    EXPECT_EQ(dic.size(), 2u);
    ASSERT_NE(dic.find("1001"), nullptr);
    EXPECT_EQ(*dic.find("1001"), 6);
    EXPECT_EQ(SomeExFun::SaveGet(dic, 7), 1);
    // A missing key gives 0 unless the caller passes a fallback of its own.
    EXPECT_EQ(SomeExFun::SaveGet(dic, 8), 0);
    EXPECT_EQ(SomeExFun::SaveGet(dic, 8, -1), -1);
    EXPECT_EQ(SomeExFun::ConvertKeysToList(dic), (std::vector<std::string>{"1001", "7"}));
}

TEST_F(SomeUtilsTest, WorldToUGUIPositionIsRelativeToTheCanvasCentre) {
    Camera2D camera{{10, 0}, 5, 0.5f};  // sees x 7.5..12.5, y -5..5
    const Vec2 canvas{720, 1280};
    struct Case {
        Vec2 world;
        Vec2 ui;
    };
    // Each axis is the viewport fraction minus one half, times the canvas size. For the last case
    // x is at fraction 0, giving -0.5 * 720 = -360, and y is at 0.25, giving -0.25 * 1280 = -320.
    for (const Case c : {Case{{10, 0}, {0, 0}}, Case{{12.5f, 5}, {360, 640}}, Case{{7.5f, -2.5f}, {-360, -320}}}) {
        const Vec2 ui = VectorConvertHelper::WorldToUGUIPosition(canvas, camera, c.world);
        EXPECT_NEAR(ui.x, c.ui.x, 1e-3);
        EXPECT_NEAR(ui.y, c.ui.y, 1e-3);
    }
    // The camera may also be a function from world to viewport. Here it answers (1, 0), the right
    // edge at the bottom, whatever point it is given.
    const Vec2 custom = VectorConvertHelper::WorldToUGUIPosition(canvas, [](Vec2) { return Vec2{1, 0}; }, {});
    EXPECT_EQ(custom, (Vec2{360, -640}));
    // A camera that sees nothing maps everything to the centre rather than to infinity.
    EXPECT_EQ(VectorConvertHelper::WorldToUGUIPosition(canvas, Camera2D{{0, 0}, 0, 0.5f}, {3, 3}), (Vec2{0, 0}));
}

}  // namespace
}  // namespace quistel
