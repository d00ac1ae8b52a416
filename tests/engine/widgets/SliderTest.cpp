/*
 * Tests a slider from two sides: values set from code, and values set by pointer presses and drags
 * on its track. Each test gets a fresh node with the two children whose anchors the tests read
 * back. The change listener appends to a shared list, so a test can check which calls notified and
 * in what order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WidgetTestSupport.h"
#include "engine/widgets/Slider.h"

namespace quistel {
namespace {

// A 400-wide track in the middle of the screen (x from 160 to 560) with a fill and a handle.
class SliderTest : public test::WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Node* node = AddBox(Scene(), "Progress", {0, 0}, {400, 40});
        Node* fill = node->AddChild("Fill");
        fill->anchorMin = {0, 0};
        fill->anchorMax = {1, 1};
        fill->size = {0, 0};
        Node* handle = node->AddChild("Handle");
        handle->size = {40, 40};
        slider = node->AddComponent<Slider>();
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    }
    Slider* slider = nullptr;
    std::vector<float> heard;
};

TEST_F(SliderTest, ValueIsKeptInRangeAndShownByFillAndHandle) {
    slider->SetRange(0, 8);
    slider->SetValue(5);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 5.0f / 8);
    EXPECT_FLOAT_EQ(slider->GetNode().Find("Fill")->anchorMax.x, 5.0f / 8);
    EXPECT_FLOAT_EQ(slider->GetNode().Find("Handle")->anchorMin.x, 5.0f / 8);
    slider->SetValue(12);
    EXPECT_FLOAT_EQ(slider->Value(), 8);
    slider->SetMaxValue(6);
    EXPECT_FLOAT_EQ(slider->Value(), 6);
    slider->SetValue(6);
    // The clamped 12 is heard as 8, and lowering the maximum is heard as 6. Setting 6 again
    // changes nothing, so it adds no entry.
    EXPECT_EQ(heard, (std::vector<float>{5, 8, 6}));
}

TEST_F(SliderTest, PressingAndDraggingSetTheValue) {
    slider->SetRange(0, 10);
    slider->wholeNumbers = true;
    Engine& e = Engine::Get();
    e.PointerDown({160 + 100, 640});
    EXPECT_FLOAT_EQ(slider->Value(), 3);  // 2.5 rounds to a whole number
    // 300 of 400 would be 7.5; the next move, 360 of 400, gives 9.
    e.PointerMove({160 + 300, 640});
    e.PointerMove({160 + 360, 640});
    EXPECT_FLOAT_EQ(slider->Value(), 9);
    e.PointerMove({900, 640});
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    e.PointerUp({900, 640});

    slider->interactable = false;
    // The track's left end would give 0, so a value still at 10 shows the press was ignored.
    e.PointerDown({160, 640});
    e.PointerUp({160, 640});
    EXPECT_FLOAT_EQ(slider->Value(), 10);
}

}  // namespace
}  // namespace quistel
