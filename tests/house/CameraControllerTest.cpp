#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/widgets/Image.h"
#include "house/CameraController.h"
#include "house/HouseLayout.h"
#include "house/HouseScene.h"
#include "house/TwoDEventListener.h"
#include "support/TestEnvironment.h"
#include "ui/PlayScript.h"
#include "ui/UIRoot.h"

namespace quistel::test {
namespace {

constexpr double kFrame = 1.0 / 60;

// The shipped flat (four screens, 2880 wide) with no player: only the camera moves.
class CameraControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Template::ClearCache();
        UIRoot::Init();
        Node* twoD = Engine::Get().SceneRoot().AddChild(MakeHouseScene(HouseLayout::Load()));
        camera_ = twoD->GetComponent<TwoDEventListener>()->m2DCamera;
        Engine::Get().Step(kFrame);
    }
    void TearDown() override { Engine::Reset(); }

    // A finger pressed at x1, moved in eight steps to x2 and lifted, half-way up the screen.
    static void Drag(float x1, float x2, float y = 640) {
        auto& engine = Engine::Get();
        engine.PointerDown({x1, y});
        engine.Step(kFrame);
        for (int i = 1; i <= 8; ++i) {
            engine.PointerMove({x1 + (x2 - x1) * static_cast<float>(i) / 8, y});
            engine.Step(kFrame);
        }
        engine.PointerUp({x2, y});
        engine.Step(kFrame);
    }

    // A window's control over part of the screen.
    static void AddControl(Rect area) {
        Node* control = UIRoot::GetWorkStation().AddChild("Control");
        control->anchorMin = control->anchorMax = {0, 0};
        control->pivot = {0, 0};
        control->position = {area.x, area.y};
        control->size = {area.w, area.h};
        control->AddComponent<Image>();
    }

    float ViewX() const { return camera_->camera.position.x; }

    TestEnvironment env_;
    CameraController* camera_ = nullptr;
};

// Dragging moves the flat with the finger and never shows beyond its ends; a view as wide
// as the flat (or wider) stays on its middle.
TEST_F(CameraControllerTest, DragsPanWithTheFingerAndStopAtTheBounds) {
    struct Case {
        const char* name;
        float orthographicSize, start, from, to, ends;
    };
    const Case cases[] = {
        {"the finger moves left: the view goes right", 640, 360, 500, 200, 660},
        {"the finger moves right: the view goes left", 640, 1440, 200, 600, 1040},
        {"beyond the right end", 640, 2400, 600, 100, 2520},
        {"beyond the left end", 640, 500, 100, 600, 360},
        {"a view as wide as the flat, dragged left", 2560, 1440, 600, 100, 1440},
        {"a view as wide as the flat, dragged right", 2560, 1440, 100, 600, 1440},
        {"a view wider than the flat", 4000, 300, 100, 600, 1440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera_->camera.orthographicSize = c.orthographicSize;
        camera_->LookAt({c.start, 640});
        Drag(c.from, c.to);
        EXPECT_NEAR(ViewX(), c.ends, 0.01);
    }
}

// The house node follows the camera: the point the camera looks at is the screen's middle.
TEST_F(CameraControllerTest, TheHouseIsPlacedSoTheCameraPointIsMidScreen) {
    camera_->LookAt({2000, 640});
    Node* house = camera_->house;
    const Vec2 middle = house->WorldTransform().Apply({2000, 640});
    EXPECT_NEAR(middle.x, 360, 0.01);
    EXPECT_NEAR(middle.y, 640, 0.01);
    EXPECT_EQ(camera_->ScreenToHouse({0, 0}), (Vec2{1640, 0}));
}

// A drag that starts on a window's control is the control's; one that passes over a window
// holds still there and goes on past it.
TEST_F(CameraControllerTest, WindowsTakeTheirDragsAndHoldTheViewStillOverThem) {
    camera_->LookAt({1440, 640});
    AddControl({0, 0, 720, 290});
    Drag(100, 600, 100);
    EXPECT_EQ(ViewX(), 1440);

    AddControl({300, 500, 200, 300});
    Drag(100, 600);
    // Of the eight moves of 62.5, the three that end over the window do not count.
    EXPECT_NEAR(ViewX(), 1440 - 5 * 62.5, 0.01);
}

// The play-script commands drive the same drag and read the view.
TEST_F(CameraControllerTest, ScriptCommandsDragAndCheckTheView) {
    PlayScript script({});
    std::ostringstream out, err;
    EXPECT_EQ(script.RunText("drag 600 640 100 640\nexpect-house-view 860\n", "house.script", out, err), 0)
        << err.str();
    EXPECT_NE(script.RunText("expect-house-view 360\n", "house.script", out, err), 0);
    EXPECT_NE(err.str().find("found 860"), std::string::npos) << err.str();
    EXPECT_NE(script.RunText("drag 1 2 3\n", "house.script", out, err), 0);
}

}  // namespace
}  // namespace quistel::test
