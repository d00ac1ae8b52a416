/*
 * Checks HouseLayout::Parse from both sides: the shipped layout must parse without a problem and
 * place its furniture where the player can see it, and broken texts must give a described problem
 * with a usable layout. The first test reads the real resource and compares its geometry with the
 * camera positions. The second runs a table of small texts through the parser, then looks closer
 * at one of them to see how screens and cameras stay matched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/ResourceLoader.h"
#include "house/HouseLayout.h"
#include "support/TestEnvironment.h"

namespace quistel::test {
namespace {

const std::vector<std::string> kSlots{"Sofa", "TvDask", "Dask", "Fan", "Chest", "Bed", "Tv", "Shoebox",
                                      "DiningTables", "Washer", "WorkDesk", "AirCondition", "Microwave",
                                      "Pc", "Refrigerator"};
// What the lobby covers of the screen: its top bar and its bottom strip.
constexpr float kTopCover = 230;
// With a camera at y 640 the view runs from 0 to 1280, so these covers leave the band from 290 to
// 1050 for furniture.
constexpr float kBottomCover = 290;

// Every slot stands once in the shipped flat, on exactly one screen, inside the world and,
// seen from its screen's camera, wholly between the lobby's top bar and bottom strip.
TEST(HouseLayoutTest, EverySlotStandsInViewOfItsScreenBetweenTheLobbysBars) {
    TestEnvironment env;
    auto text = ResourceLoader::Get().LoadText(HouseLayout::kGroup, HouseLayout::kName);
    ASSERT_TRUE(text.has_value());
    std::vector<std::string> problems;
    const HouseLayout layout = HouseLayout::Parse(*text, problems);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // Together with the lookup of each name below, an equal count rules out extra and repeated
    // slots in the layout.
    EXPECT_EQ(layout.slots.size(), kSlots.size());
    for (const auto& name : kSlots) {
        SCOPED_TRACE(name);
        const HouseSlotPlace* place = layout.Slot(name);
        ASSERT_NE(place, nullptr);
        // Counts over every screen, so a name listed twice on one screen fails just like a name on
        // two screens; a sum of 0 means no screen lists it.
        int screens = 0;
        for (const auto& [index, names] : layout.config.FurnitureSortByScreen)
            screens += static_cast<int>(std::count(names.begin(), names.end(), name));
        EXPECT_EQ(screens, 1);
        auto camera = layout.config.CameraPosOf(name);
        ASSERT_TRUE(camera.has_value());
        // The place is the middle of the bottom edge, so half the width goes to each side and the
        // full height goes up. A canvas 380 wide at x 1080 spans 890 to 1270, inside the view of
        // 720 to 1440 around a camera at 1080.
        const float left = place->bottomCentre.x - place->canvas.x / 2, right = left + place->canvas.x;
        const float bottom = place->bottomCentre.y, top = bottom + place->canvas.y;
        EXPECT_GE(left, camera->x - 360);
        EXPECT_LE(right, camera->x + 360);
        EXPECT_GE(bottom, camera->y - 640 + kBottomCover);
        EXPECT_LE(top, camera->y + 640 - kTopCover);
        // The decoration's place is relative to the slot's canvas, so it is compared with the
        // canvas width and not with the world.
        EXPECT_GE(place->decoration.x, 0);
        EXPECT_LE(place->decoration.x, place->canvas.x);
    }
    // Half a view must fit on each side of the camera, or it would look past the edge of the
    // world: a world 2160 wide allows 360 to 1800.
    for (const Vec2& camera : layout.config.MainCameraPos) {
        EXPECT_GE(camera.x, 360);
        EXPECT_LE(camera.x, layout.world.x - 360);
    }
}

// A broken layout is described, never thrown: what is sound still counts.
TEST(HouseLayoutTest, FaultsAreDescribedAndTheSoundPartsKept) {
    // The slots are the names expected to survive, in order, and the problem is a fragment of the
    // first message reported.
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> slots;
        std::size_t cameras;
        const char* problem;
    };
    // The order matters, since the checks after the loop take the fourth entry by its index. The
    // value 1e39 fits a double but exceeds the largest float, about 3.4e38, so a plain conversion
    // would not give a finite size or place.
    const Case cases[] = {
        {"not JSON", "{ world: ", {}, 0, "not a JSON object"},
        {"a slot without a canvas",
         R"({"world": {"width": 1440, "height": 1280}, "screens": [],
             "slots": [{"name": "Bed", "x": 1, "bottom": 2}, {"name": "Sofa", "canvas": [10, 10], "x": 1, "bottom": 2}]})",
         {"Sofa"},
         0,
         "slot Bed needs a canvas"},
        {"a slot placed twice",
         R"({"world": {"width": 1440, "height": 1280}, "screens": [],
             "slots": [{"name": "Sofa", "canvas": [10, 10], "x": 1, "bottom": 2},
                       {"name": "Sofa", "canvas": [20, 20], "x": 5, "bottom": 2}]})",
         {"Sofa"},
         0,
         "slot Sofa is placed twice"},
        {"a screen without a camera keeps the later screens' indexes",
         R"({"world": {"width": 1440, "height": 1280}, "slots": [],
             "screens": [{"slots": ["Bed"]}, {"camera": [1080, 640, 0], "slots": ["Sofa"]}]})",
         {},
         2,
         "screens[0] needs a camera"},
        {"a world of no size", R"({"world": {"width": 0, "height": 1280}, "slots": [], "screens": []})", {}, 0,
         "world needs a positive width"},
        {"a world wider than any float", R"({"world": {"width": 1e39, "height": 1280}, "slots": [], "screens": []})",
         {}, 0, "world needs a positive width"},
        {"a slot beyond any float",
         R"({"world": {"width": 1440, "height": 1280}, "screens": [],
             "slots": [{"name": "Sofa", "canvas": [10, 10], "x": -1e39, "bottom": 2}]})",
         {}, 0, "slot Sofa needs a canvas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems;
        const HouseLayout layout = HouseLayout::Parse(c.text, problems);
        std::vector<std::string> slots;
        for (const auto& slot : layout.slots) slots.push_back(slot.name);
        EXPECT_EQ(slots, c.slots);
        // The screen without a camera still counts, giving 2 and not 1; dropping it would move the
        // later screens to lower indexes.
        EXPECT_EQ(layout.config.MainCameraPos.size(), c.cameras);
        // ASSERT, because the next line reads the first problem and needs one to be there.
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
        // Holds even for text that is no JSON at all, so code that uses the width gets a positive,
        // finite number in every case.
        EXPECT_GT(layout.world.x, 0);
        EXPECT_TRUE(std::isfinite(layout.world.x));
    }
    std::vector<std::string> problems;
    // Sofa is on the second screen and must get that screen's camera, although the first has none.
    // Bed gets no position at all, not the stand-by entry that keeps the indexes in step. The text
    // places no slots, so the camera lookup rests on the screens alone.
    const HouseLayout later = HouseLayout::Parse(cases[3].text, problems);
    EXPECT_EQ(later.config.CameraPosOf("Sofa"), (Vec2{1080, 640}));
    EXPECT_FALSE(later.config.CameraPosOf("Bed").has_value());
    EXPECT_EQ(later.slots.size(), 0u);
}

}  // namespace
}  // namespace quistel::test
