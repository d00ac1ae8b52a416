/*
 * Checks that the read-only models fill their dictionaries when their container initialises them,
 * and that a broken table comes out of that step as a TableError. Each test makes its TableFolder
 * first, then builds a container with three models registered by interface, and calls Init only
 * once the tables are in place.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "arch/GameContainer.h"
#include "config/ReadOnlyGlobalConfigModel.h"
#include "config/ReadOnlySmallFurnitureModel.h"
#include "config/ReadOnlyTheatreConfigModel.h"
#include "config/TableError.h"
#include "config/TableFolder.h"

namespace quistel {
namespace {

class TablesContainer : public GameContainer {
public:
    TablesContainer() {
        RegisterModel<IReadOnlyGlobalConfigModel>(std::make_shared<ReadOnlyGlobalConfigModel>());
        RegisterModel<IReadOnlySmallFurnitureModel>(std::make_shared<ReadOnlySmallFurnitureModel>());
        RegisterModel<IReadOnlyTheatreConfigModel>(std::make_shared<ReadOnlyTheatreConfigModel>());
    }
    // Kept apart from the constructor so that a test can look at the models before they load, and
    // can catch what loading throws.
    void Init() { InitialiseRegistered(); }
};

template <class Map>
std::vector<int> Keys(const Map& map) {
    std::vector<int> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

TEST(ReadOnlyModels, LoadTheirTablesWhenInitialised) {
    test::TableFolder folder("valid");
    TablesContainer container;
    EXPECT_TRUE(container.GetModel<IReadOnlyGlobalConfigModel>()->GetGlobalConstDict().empty());
    container.Init();

    const auto& constants = container.GetModel<IReadOnlyGlobalConfigModel>()->GetGlobalConstDict();
    EXPECT_EQ(constants.size(), 15u);
    EXPECT_EQ(constants.at(9)->Value, 500);
    EXPECT_EQ(constants.at(11)->STR_key, "Start_Iq");

    const auto& decorations = container.GetModel<IReadOnlySmallFurnitureModel>()->GetSmallFurnitureDictById();
    EXPECT_EQ(Keys(decorations), (std::vector<int>{40001, 40002}));
    EXPECT_EQ(decorations.at(40001)->BuffId, 2000);

    const auto& visitors = container.GetModel<IReadOnlyTheatreConfigModel>()->GetSmallAmphitheaterDictById();
    // Keyed by the id in the row, so the keys start at 1 and not at row position 0.
    EXPECT_EQ(Keys(visitors), (std::vector<int>{1, 2}));
    EXPECT_EQ(visitors.at(2)->Weight, 30);
}

TEST(ReadOnlyModels, BrokenTableStopsInitialisation) {
    test::TableFolder folder("valid");
    folder.Replace("TheatreConfig.csv", "\n2,", "\n1,");
    TablesContainer container;
    try {
        container.Init();
        FAIL() << "the container initialised";
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), "TheatreConfig.csv:3:1: id 1 is already used on line 2");
    }
}

}  // namespace
}  // namespace quistel
