/*
 * Fills the models with recognisable values, restarts the game and expects the same values back.
 * Changes are made through systems where one is at hand and directly on the models otherwise;
 * containers edited in place are followed by an explicit save call. The values are chosen to show
 * order, repetition, removal and large numbers surviving the trip. A second test records what a
 * player without a save begins with, which also tells which results above differ from the
 * defaults.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/IGameModel.h"
#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "house/IBagSystem.h"
#include "house/IBuffModel.h"
#include "house/INormalFurnitureSystem.h"
#include "house/INpcModel.h"
#include "house/ISmallFurnitureModel.h"
#include "house/ISpecialFurnitureSystem.h"
#include "progress/ITaskModel.h"
#include "story/IStoryModel.h"
#include "support/GameFixture.h"
#include "work/IWorkModel.h"

namespace quistel {
namespace {

using SaveRoundTripTest = test::GameFixture;

// Every model writes its keys and reads them back after a restart.
TEST_F(SaveRoundTripTest, EveryModelGetsItsValuesBackAfterARestart) {
    auto& g = Game();
    g.GetSystem<IBagSystem>()->AddGoods(20001, 3);
    g.GetSystem<ISpecialFurnitureSystem>()->UnLuck("Pc");
    g.GetSystem<ISpecialFurnitureSystem>()->UpdateFurniture("Pc", 1402);
    // Unlocking comes before buying, and the bought suite must come back with Status 2.
    g.GetSystem<INormalFurnitureSystem>()->UnlockSuite("Tv");
    g.GetSystem<INormalFurnitureSystem>()->BuySuite("Tv");
    g.GetSystem<INormalFurnitureSystem>()->AddSuiteLevel("Sofa", 2);
    auto& player = *g.GetSystem<IPlayerBaseSystem>();
    player.SetStrength(7);
    player.SetStrenCountTime(120);
    player.SetLastTime("1700000123");
    g.GetModel<IPlayerBaseModel>()->RealNameStatus().SetValue(1);
    g.GetModel<IPlayerBaseModel>()->ChildGameTime().SetValue(30);
    // The same buff is given twice on purpose: the amounts add up, so 500 + 500 must read back as
    // 1000, while buff 2000 stays at 300.
    g.GetModel<IBuffModel>()->CreateOrUpdateBuff(1001, 500, true);
    g.GetModel<IBuffModel>()->CreateOrUpdateBuff(1001, 500, true);
    g.GetModel<IBuffModel>()->CreateOrUpdateBuff(2000, 300, false);
    g.GetModel<ISmallFurnitureModel>()->AddSmallFurniture(40002);
    g.GetModel<ISmallFurnitureModel>()->AddSmallFurniture(40001);
    // This piece is already owned. The list keeps each piece once, in the order of first adding,
    // so {40002, 40001} is expected and not a sorted list.
    g.GetModel<ISmallFurnitureModel>()->AddSmallFurniture(40002);
    g.GetModel<INpcModel>()->UnlockNpc(2, 1);
    auto& story = *g.GetModel<IStoryModel>();
    // A reference into the model, so the next two lines change the stored chapter itself. They
    // must come back together with the index set afterwards, which is read as JumpTo: PassPart 3,
    // Index 1 and JumpTo 2.
    auto& chapter = story.GetOneChapterDict("2");
    chapter.PassPart["1"] = 3;
    chapter.Index = 1;
    story.SetOneChapterIndex("2", "2");
    story.SetChapterIndex(2);
    story.AddNpcFbStory(101);
    story.AddRedEvent(3, 7);
    // Unlike the furniture list, this one keeps repeats, so {7, 7} is expected after the restart.
    story.AddRedEvent(3, 7);
    story.AddRedEvent(1, 20001);
    // List 1 held a single entry that is removed again. It must come back as absent, with a null
    // pointer, and not as an empty list.
    story.RemoveRedEvent(1);
    auto& tasks = *g.GetModel<ITaskModel>();
    // The dictionary is optional and has no value for a new player, so it is given an empty one
    // before anything can be inserted.
    tasks.NormalTskDic() = NormalTskDicType{};
    tasks.NormalTskDic()->insert("5", 2);
    // The dictionary was changed in place, so the save is asked for explicitly. The same goes for
    // the other containers below, while single values go through SetValue.
    tasks.SaveNormalTskDic();
    tasks.MainTskRewardedIds().push_back(3);
    tasks.SaveMainTskRewardedIds();
    auto& work = *g.GetModel<IWorkModel>();
    work.NowWorkID().SetValue(10011001);
    work.JobExpDic()["10011001"] = 40;
    work.SaveJobExpDic();
    work.JobEvtShowed() = {2, 4};
    work.SaveJobEvtShowed();
    work.UniqueEvtIds() = {1};
    work.SaveUniqueEvtIds();
    work.DailyJobEvtTimes().SetValue(2);
    // Beyond what a 32-bit count holds, as a Unix time is after 2038.
    work.OfflinePaidTo().SetValue(4102444800);
    g.GetModel<IGameModel>()->SFXSwitch().SetValue(0);

    Restart();

    // Everything is fetched again from here on, because the references taken above belong to the
    // game as it was before the restart.
    auto& h = Game();
    EXPECT_EQ(h.GetSystem<IBagSystem>()->GetGoodsCount(20001), 3);
    auto* pc = h.GetSystem<ISpecialFurnitureSystem>()->GetSingleSpecialFurnitureData("Pc");
    // The pointer is dereferenced on the next line, so a missing entry must stop the test here.
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(*pc, (SingleSpecialFurniture{1402, 1, 2}));
    auto& slots = h.GetSystem<INormalFurnitureSystem>()->GetNorSuiteDict();
    EXPECT_EQ(slots.at("Tv").Status, 2);
    EXPECT_EQ(slots.at("Sofa"), (SingleNormalFurniture{101, 2, 2, 2}));
    // Slots are also read by position: the order must survive saving, with "Sofa" first and
    // "Washer" last of the ten.
    EXPECT_EQ(slots.entry(0).first, "Sofa");
    EXPECT_EQ(slots.entry(9).first, "Washer");
    auto& reloaded = *h.GetSystem<IPlayerBaseSystem>();
    EXPECT_EQ(reloaded.GetStrength(), 7);
    EXPECT_EQ(h.GetModel<IPlayerBaseModel>()->StrenCountTime(), 120);
    EXPECT_EQ(reloaded.GetLastTime(), "1700000123");
    EXPECT_EQ(h.GetModel<IPlayerBaseModel>()->RealNameStatus().Value(), 1);
    EXPECT_EQ(h.GetModel<IPlayerBaseModel>()->ChildGameTime().Value(), 30);
    EXPECT_EQ(h.GetModel<IBuffModel>()->GetBuffAddition(1001), 1000);
    EXPECT_EQ(h.GetModel<IBuffModel>()->GetBuffAddition(2000), 300);
    EXPECT_EQ(h.GetModel<ISmallFurnitureModel>()->SmallFurnitureList(), (std::vector<int>{40002, 40001}));
    EXPECT_EQ(h.GetModel<INpcModel>()->GetNpcStatus(2), 1);
    // Only character 2 was unlocked, so its neighbour must still read 0.
    EXPECT_EQ(h.GetModel<INpcModel>()->GetNpcStatus(3), 0);
    auto& story2 = *h.GetModel<IStoryModel>();
    EXPECT_EQ(story2.GetChapterIndex(), 2);
    const auto& c2 = story2.GetOneChapterDict("2");
    EXPECT_EQ(c2.PassPart.at("1"), 3);
    EXPECT_EQ(c2.Index, 1);
    EXPECT_EQ(c2.JumpTo, 2);
    EXPECT_EQ(story2.UnlockFbIds(), (std::vector<int>{101}));
    ASSERT_NE(story2.GetOneRedListData(3), nullptr);
    EXPECT_EQ(*story2.GetOneRedListData(3), (std::vector<int>{7, 7}));
    EXPECT_EQ(story2.GetOneRedListData(1), nullptr);
    auto& tasks2 = *h.GetModel<ITaskModel>();
    ASSERT_TRUE(tasks2.NormalTskDic().has_value());
    EXPECT_EQ(tasks2.NormalTskDic()->at("5"), 2);
    EXPECT_EQ(tasks2.MainTskRewardedIds(), (std::vector<int>{3}));
    auto& work2 = *h.GetModel<IWorkModel>();
    EXPECT_EQ(work2.NowWorkID().Value(), 10011001);
    EXPECT_EQ(work2.JobExpDic().at("10011001"), 40);
    EXPECT_EQ(work2.JobEvtShowed(), (std::vector<int>{2, 4}));
    EXPECT_EQ(work2.UniqueEvtIds(), (std::vector<int>{1}));
    EXPECT_EQ(work2.DailyJobEvtTimes().Value(), 2);
    EXPECT_EQ(work2.OfflinePaidTo().Value(), 4102444800);
    EXPECT_EQ(h.GetModel<IGameModel>()->SFXSwitch().Value(), 0);
    // This switch was not touched and keeps its 1, which shows that turning off the other one did
    // not spill over.
    EXPECT_EQ(h.GetModel<IGameModel>()->MusicSwitch().Value(), 1);
}

TEST_F(SaveRoundTripTest, ANewPlayerHasTheBuiltInStartingState) {
    auto& g = Game();
    auto& slots = g.GetSystem<INormalFurnitureSystem>()->GetNorSuiteDict();
    // The size is settled first, as the lookups that follow rely on the slots being there.
    ASSERT_EQ(slots.size(), 10u);
    EXPECT_EQ(slots.at("Bed"), (SingleNormalFurniture{601, 1, 2, 1}));
    EXPECT_EQ(slots.at("Fan"), (SingleNormalFurniture{401, 0, 0, 0}));
    EXPECT_EQ(g.GetSystem<ISpecialFurnitureSystem>()->GetSpeSuiteDict().size(), 5u);
    EXPECT_EQ(*g.GetSystem<ISpecialFurnitureSystem>()->GetSingleSpecialFurnitureData("Refrigerator"),
              (SingleSpecialFurniture{1501, 0, 1}));
    EXPECT_EQ(g.GetModel<IStoryModel>()->GetChapterIndex(), 1);
    // No value at all is the starting state, which is different from a dictionary that exists but
    // is empty.
    EXPECT_FALSE(g.GetModel<ITaskModel>()->NormalTskDic().has_value());
    EXPECT_EQ(g.GetModel<IWorkModel>()->NowWorkID().Value(), 10001000);
    // Nothing was stored for chapter 9 in this test, yet its part 1 counts as passed and its
    // JumpTo is 1, so asking about an unknown chapter has to give usable defaults.
    EXPECT_TRUE(g.GetModel<IStoryModel>()->IsOnePass("9", "1"));
    EXPECT_EQ(g.GetModel<IStoryModel>()->GetOneChapterDict("9").JumpTo, 1);
}

}  // namespace
}  // namespace quistel
