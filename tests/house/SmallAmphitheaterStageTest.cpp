/*
 * Checks the geometry of the theatre stage against the house and the visitor table, using the
 * resource files in the source tree and no running game. SetUp() loads all of them, then helpers
 * turn each spot and each furniture slot into a box that the tests compare. A point marks the
 * bottom centre of its box, y grows upwards, and a lower y is nearer the viewer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/CsvController.h"
#include "config/SmallAmphitheaterConfig.h"
#include "engine/ResourceLoader.h"
#include "house/AmphitheaterLayout.h"
#include "house/AmphitheaterType.h"
#include "house/HouseLayout.h"
#include "house/SmallAmphitheaterManager.h"

namespace quistel {
namespace {

// A file that cannot be opened gives an empty string, on which nlohmann::json::parse throws.
std::string Read(const std::string& path) {
    std::ifstream in(std::string(QUISTEL_SOURCE_RESOURCES) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Box {
    float left, right, bottom, top;
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

std::string Describe(const Box& b) {
    std::ostringstream out;
    out << "x " << b.left << ".." << b.right << ", y " << b.bottom << ".." << b.top;
    return out.str();
}

// The shipped stage against the shipped flat and visitor table: every visitor stands on the
// floor of a room, clear of the windows' bars and of every piece in front of it (figures are
// drawn over the furniture), walks in and out in front of everything it passes, and never
// stands in another visitor who can be on stage at the same time.
class SmallAmphitheaterStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> problems;
        stage = AmphitheaterLayout::Parse(Read("house/Amphitheater.json"), problems);
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        // The layout is kept in two forms: the raw JSON for the floor line, the bar and the rooms,
        // and the parsed one for the slots and the world size.
        house = nlohmann::json::parse(Read("house/HouseLayout.json"));
        flat = HouseLayout::Parse(Read("house/HouseLayout.json"), problems);
        ASSERT_TRUE(problems.empty());
        // The loader is shared, so its directory is set just for this load and cleared again
        // afterwards.
        ResourceLoader::Get().SetGroupDir("textasset", std::string(QUISTEL_SOURCE_RESOURCES) + "/textasset");
        visitors = CsvController::LoadCsvData<SmallAmphitheaterConfig>("TheatreConfig", false, true);
        ResourceLoader::Get().ClearGroupDirs();
    }

    // Feet exactly on the band's edge take the back scale.
    float Scale(float feet) const {
        return feet < stage.frontBand ? SmallAmphitheaterManager::kFrontScale : SmallAmphitheaterManager::kBackScale;
    }

    // The scale shrinks the box around the feet: a 180 by 240 figure at (300, 298) with scale 0.9
    // covers x 219..381 and y 298..514.
    Box FigureAt(Vec2 feet) const {
        const float s = Scale(feet.y);
        return {feet.x - stage.figure.x * s / 2, feet.x + stage.figure.x * s / 2, feet.y, feet.y + stage.figure.y * s};
    }

    // The pieces standing in front of feet at this height.
    std::vector<std::pair<std::string, Box>> PiecesInFront(float feet) const {
        // A piece whose bottom is level with the feet does not count as in front.
        std::vector<std::pair<std::string, Box>> pieces;
        for (const auto& slot : flat.slots) {
            const Vec2 at = slot.bottomCentre;
            if (at.y < feet)
                pieces.push_back({slot.name, {at.x - slot.canvas.x / 2, at.x + slot.canvas.x / 2, at.y, at.y + slot.canvas.y}});
        }
        return pieces;
    }

    // These ids are listed here and not read from the table, so a new visitor that comes without a
    // walker must be added, or its way in is checked too.
    static bool AppearsInPlace(int id) { return id == 1 || id == 2 || id == 4; }

    AmphitheaterLayout stage;
    nlohmann::json house;
    HouseLayout flat;
    TableDict<SmallAmphitheaterConfig> visitors;
};

TEST_F(SmallAmphitheaterStageTest, EveryVisitorOfTheTableHasASpotAndEverySpotAVisitor) {
    // An empty table would let the first loop pass without checking anything.
    ASSERT_GT(visitors.size(), 0u);
    for (const auto& [id, visitor] : visitors) EXPECT_TRUE(stage.spots.contains(id)) << visitor->Name;
    for (const auto& [id, feet] : stage.spots) EXPECT_NE(visitors.find(id), nullptr) << "spot " << id;
}

TEST_F(SmallAmphitheaterStageTest, EveryVisitorStandsFreeOnTheFloorOfARoom) {
    const float floorLine = house["floorLine"].get<float>();
    const float barTop = house["uiCover"]["bottom"].get<float>();
    for (const auto& [id, feet] : stage.spots) {
        SCOPED_TRACE("visitor " + std::to_string(id));
        const Box figure = FigureAt(feet);
        EXPECT_GE(feet.y, barTop) << "its feet are under the lobby's bottom bar";
        EXPECT_LT(feet.y, floorLine) << "it stands on the wall";
        // The whole width must fit into one room: a figure at 90..110 fails where one room ends
        // and the next begins at 100.
        bool inRoom = false;
        for (const auto& room : house["rooms"])
            inRoom = inRoom || (figure.left >= room["left"].get<float>() && figure.right <= room["right"].get<float>());
        EXPECT_TRUE(inRoom) << "it stands across a wall, " << Describe(figure);
        for (const auto& [name, piece] : PiecesInFront(feet.y))
            EXPECT_FALSE(figure.Overlaps(piece)) << name << " stands in front of it: " << Describe(piece);
    }
}

TEST_F(SmallAmphitheaterStageTest, WalkersPassInFrontOfEverythingOnTheirWay) {
    // With a start at 2300 and a figure 180 wide, the left edge is 2210, outside a flat 2160 wide.
    EXPECT_GT(stage.walkStart.x - stage.figure.x / 2, flat.world.x) << "the walkers come from beyond the flat";
    for (const auto& [id, feet] : stage.spots) {
        if (AppearsInPlace(id)) continue;
        SCOPED_TRACE("visitor " + std::to_string(id));
        Box way = FigureAt(feet);
        // Stretches the standing figure's box to the entry, at the height of its feet. The maximum
        // keeps the figure's own right edge when the spot lies beyond the entry.
        way.right = std::max(way.right, stage.walkStart.x);
        for (const auto& [name, piece] : PiecesInFront(feet.y))
            EXPECT_FALSE(way.Overlaps(piece)) << "it walks through " << name;
    }
}

TEST_F(SmallAmphitheaterStageTest, VisitorsWhoCanMeetDoNotStandInEachOther) {
    for (const auto& [a, feetA] : stage.spots)
        for (const auto& [b, feetB] : stage.spots) {
            // Takes each pair once and never a spot with itself. Ids without a table row are
            // skipped because both lookups are dereferenced below.
            if (a >= b || visitors.find(a) == nullptr || visitors.find(b) == nullptr) continue;
            const bool bothNormal = (*visitors.find(a))->Type == static_cast<int>(AmphitheaterType::Normal) &&
                                    (*visitors.find(b))->Type == static_cast<int>(AmphitheaterType::Normal);
            // Two Normal visitors are not on stage together, so their spots may overlap; a pair
            // with any other type is checked.
            if (bothNormal) continue;
            EXPECT_FALSE(FigureAt(feetA).Overlaps(FigureAt(feetB))) << "visitors " << a << " and " << b;
        }
}

}  // namespace
}  // namespace quistel
