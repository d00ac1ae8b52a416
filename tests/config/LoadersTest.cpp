/*
 * Loads whole sets of tables through the two loader singletons and checks the dictionaries they
 * are left with: some keyed by row position, some by an id or another column, some grouping rows
 * into lists. Each test makes a TableFolder before it loads, because that object points the table
 * group at a temporary copy of the tables. Loading the game loader fills the chapter loader as
 * well, so the story tests call only game.LoadingCsv. The singletons outlive a test, so the
 * fixture resets both after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/LoadingChapterConf.h"
#include "config/LoadingGameConf.h"
#include "config/TableFolder.h"

namespace quistel {
namespace {

// Gives the keys in the map's own iteration order, so a comparison with a vector checks the order
// of the entries as well as which ones there are.
template <class Map>
std::vector<int> Keys(const Map& map) {
    std::vector<int> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

template <class T>
std::vector<int> Ids(const std::vector<std::shared_ptr<T>>& records) {
    std::vector<int> ids;
    for (const auto& record : records) ids.push_back(record->Id);
    return ids;
}

class Loaders : public ::testing::Test {
protected:
    // Runs after the test body has ended, failed assertions included, so its TableFolder is
    // already gone and the next test starts with empty loaders.
    void TearDown() override {
        LoadingGameConf::Reset();
        LoadingChapterConf::Reset();
    }
    // Bound once per test and still read after Reset, so Reset has to empty these same instances.
    LoadingGameConf& game = LoadingGameConf::Instance();
    LoadingChapterConf& story = LoadingChapterConf::Instance();
};

TEST_F(Loaders, ReadEveryTableWithItsKeys) {
    test::TableFolder folder("valid");
    game.LoadingCsv();

    EXPECT_EQ(Keys(game.GetProfessionsDict()), (std::vector<int>{0, 1}));
    EXPECT_EQ(game.GetProfessionsDict().at(1)->Job_Desc, "文员");
    EXPECT_EQ(game.GetGlobalConstDict().at(9)->STR_key, "Start_Gold");
    EXPECT_EQ(game.GetGlobalConstDict().at(13)->Value, 20);
    EXPECT_EQ(game.GetSceneExpDict().at(2)->Exp, 100);
    EXPECT_EQ(Keys(game.GetNormalFurnitureDict()).size(), 11u);
    // The double quotes in the cell are kept as part of the text.
    EXPECT_EQ(game.GetNormalFurnitureDict().at(1)->UpLevel, "\"300|400|500\"");
    EXPECT_EQ(Keys(game.GetSpecialSuiteDict()), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The same six suites as the line above, found by id instead of by row position 0 to 5.
    EXPECT_EQ(Keys(game.SpecialSuiteDictById), (std::vector<int>{1101, 1102, 1201, 1301, 1401, 1501}));
    EXPECT_EQ(game.GetNpcConfigDict().at(1)->FbId, 102);
    EXPECT_EQ(Keys(game.GetSmallFurnitureDict()), (std::vector<int>{0, 1}));
    EXPECT_EQ(game.GetJobConfigDict().at(0)->Job_ID, 10001000);
    EXPECT_EQ(game.EventCfgDic.at(1)->Event_Reward, "30001|2");
    EXPECT_EQ(game.MainTskCfgs.size(), 2u);
    EXPECT_EQ(game.NormalTskCfgs.at(1)->TaskType, 4);
    EXPECT_EQ(game.GuideCfgs.at(1)->NextId, -1);

    EXPECT_EQ(Keys(game.NormalSuiteDictById),
              (std::vector<int>{101, 102, 201, 301, 401, 501, 601, 701, 801, 901, 1001}));
    // Compares pointers, not fields: both dictionaries must share one record.
    EXPECT_EQ(game.NormalSuiteDictById.at(102), game.GetNormalFurnitureDict().at(1));
    EXPECT_EQ(Keys(game.SmallFurnitureDictByGuideId), (std::vector<int>{101, 301}));
    EXPECT_EQ(game.SmallFurnitureDictByGuideId.at(301)->Id, 40002);
}

TEST_F(Loaders, EndWithTheStoryTablesAndTheirLookups) {
    test::TableFolder folder("valid");
    game.LoadingCsv();

    EXPECT_EQ(Keys(story.ChapterConfigDict), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Keys(story.ChapterConfigDictById), (std::vector<int>{1, 2, 101, 102}));
    EXPECT_EQ(Keys(story.GroupConfigDict), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(story.StoryConfigDictById.at(20104)->To2, 20107);
    EXPECT_EQ(story.ItemConfigDictById.at(10000)->Icon, "common_icon3");
    EXPECT_EQ(Keys(story.RelationConfigDictByPoint), (std::vector<int>{0, 3, 8}));
    EXPECT_EQ(story.RelationConfigDictByPoint.at(3)->LvName, "朋友");

    // Chapter 2's levels are apart in the table and together, in table order, in its list.
    EXPECT_EQ(Keys(story.GroupConfigDictById), (std::vector<int>{1, 2, 101, 102}));
    EXPECT_EQ(Ids(story.GroupConfigDictById.at(2)), (std::vector<int>{201, 202}));
    EXPECT_EQ(Ids(story.GroupConfigDictById.at(101)), (std::vector<int>{10101}));
}

TEST_F(Loaders, GroupDecorationsByBuffInTableOrder) {
    test::TableFolder folder("valid");
    folder.Write("SmallFurniture.csv",
                 "Id,Name,Desc,GuideId,MainIcon,Icon,BuffId,BuffValue,BuffDesc\n"
                 "40001,a,,101,,i,3001,1,\n"
                 "40002,b,,301,,i,2000,500,\n"
                 "40003,c,,601,,i,3001,2,\n");
    game.LoadingCsv();
    // Buff 3001 stands before 2000 because its first row does; a map sorted by key would fail
    // here.
    EXPECT_EQ(Keys(game.SmallFurnitureDictByBuffId), (std::vector<int>{3001, 2000}));
    EXPECT_EQ(Ids(game.SmallFurnitureDictByBuffId.at(3001)), (std::vector<int>{40001, 40003}));
}

TEST_F(Loaders, BrokenTableLeavesTheLoadedTablesAsTheyWere) {
    test::TableFolder folder("valid");
    game.LoadingCsv();
    // Breaks the NextId of the first guide, so the value 2 checked below can only come from the
    // earlier load.
    folder.Replace("Guide.csv", "1,2,", "1,two,");
    EXPECT_THROW(game.LoadingCsv(), TableError);
    EXPECT_EQ(game.GuideCfgs.size(), 2u);
    EXPECT_EQ(game.GuideCfgs.at(0)->NextId, 2);

    folder.Remove("Relation.csv");
    EXPECT_THROW(story.LoadingCsv(), TableError);
    EXPECT_EQ(story.RelationConfigDictByPoint.size(), 3u);
}

TEST_F(Loaders, ResetEmptiesThem) {
    test::TableFolder folder("valid");
    game.LoadingCsv();
    LoadingGameConf::Reset();
    LoadingChapterConf::Reset();
    EXPECT_TRUE(game.GetJobConfigDict().empty());
    EXPECT_TRUE(game.NormalSuiteDictById.empty());
    EXPECT_TRUE(story.GroupConfigDictById.empty());
}

}  // namespace
}  // namespace quistel
