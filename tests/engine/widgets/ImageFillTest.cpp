#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/DrawList.h"
#include "engine/widgets/Image.h"
#include "WidgetTestSupport.h"

namespace quistel::test {
namespace {

using ImageFillTest = WidgetTest;

// A plain box filled part way is a bar: the filled part alone is drawn, from the left edge or
// from the bottom, and nothing at all when nothing is filled.
TEST_F(ImageFillTest, APlainBoxFilledPartWayDrawsOnlyTheFilledPart) {
    struct Case {
        const char* name;
        FillMethod method;
        float amount;
        std::vector<Vec2> drawn;
    };
    const Case cases[] = {
        {"not filled at all", FillMethod::None, 0.3f, {{200, 20}}},
        {"a quarter across", FillMethod::Horizontal, 0.25f, {{50, 20}}},
        {"half upwards", FillMethod::Vertical, 0.5f, {{200, 10}}},
        {"full", FillMethod::Horizontal, 1, {{200, 20}}},
        {"past full", FillMethod::Horizontal, 3, {{200, 20}}},
        {"empty", FillMethod::Horizontal, 0, {}},
        {"not a number", FillMethod::Horizontal, std::numeric_limits<float>::quiet_NaN(), {}},
        // A dial has no box form: the box stays whole.
        {"radial", FillMethod::Radial, 0.5f, {{200, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* bar = AddBox(Scene(), "Bar", {0, 0}, {200, 20});
        auto* image = bar->AddComponent<Image>();
        image->color = Color{255, 138, 128, 255};
        image->cornerRadius = 10;
        image->fillMethod = c.method;
        image->fillAmount = c.amount;
        DrawList list;
        image->Draw(list);
        std::vector<Vec2> drawn;
        for (const auto& command : list.Commands()) {
            EXPECT_EQ(command.kind, DrawCommand::Kind::Box);
            drawn.push_back(command.size);
        }
        ASSERT_EQ(drawn.size(), c.drawn.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_FLOAT_EQ(drawn[i].x, c.drawn[i].x);
            EXPECT_FLOAT_EQ(drawn[i].y, c.drawn[i].y);
        }
        bar->Destroy();
    }
}

}  // namespace
}  // namespace quistel::test
