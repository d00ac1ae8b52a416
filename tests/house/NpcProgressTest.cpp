#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "house/CollectionFixture.h"
#include "house/NpcProgress.h"
#include "platform/Log.h"

namespace quistel {
namespace {

using NpcProgressTest = test::CollectionFixture;
using Lock = NpcProgress::Lock;

// The share of a character's own chapter played: first passes over the chapter's levels, to
// two decimals, never past the whole.
TEST_F(NpcProgressTest, AStoryIsPlayedByTheShareOfItsLevelsPassed) {
    struct Case {
        const char* name;
        int levels;
        int passed;
        float p;
    };
    const Case cases[] = {
        {"none passed", 4, 0, 0},      {"one of four", 4, 1, 0.25f},  {"all four", 4, 4, 1},
        {"one of three", 3, 1, 0.33f}, {"two of three", 3, 2, 0.67f}, {"one of seven", 7, 1, 0.14f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int fb = 300 + c.levels * 10 + c.passed;
        auto& levels = LoadingChapterConf::Instance().GroupConfigDictById[fb];
        for (int part = 1; part <= c.levels; ++part)
            levels.push_back(std::make_shared<GroupConfig>());
        auto npc = AddNpc(9, 20009, 20, fb);
        if (c.passed > 0) Pass(fb, c.passed);

        EXPECT_FLOAT_EQ(NpcProgress::Story(*npc), c.p);
    }
}

TEST_F(NpcProgressTest, AStoryNeverPlayedMakesNoChapterRecord) {
    EXPECT_FLOAT_EQ(NpcProgress::Story(*Npc(1)), 0);
    EXPECT_EQ(Story().Chapter().find("101"), nullptr);
}

// A chapter the level table has lost levels of still reads as played through, not past it.
TEST_F(NpcProgressTest, MorePassesThanLevelsIsTheWholeStory) {
    Story().GetOneChapterDict("102").Index = 5;
    EXPECT_FLOAT_EQ(NpcProgress::Story(*Npc(2)), 1);
}

// A character whose chapter has no levels in the tables (or is in no table at all) is shown
// without progress instead of dividing by nothing; the fault is logged once a run.
TEST_F(NpcProgressTest, AChapterWithoutLevelsIsNoProgressAndLoggedOnce) {
    ScopedLogCapture log;
    auto lost = AddNpc(9, 20009, 20, 999);
    LoadingChapterConf::Instance().GroupConfigDictById[555];
    auto empty = AddNpc(10, 20010, 20, 555);

    for (int look = 0; look < 2; ++look) {
        EXPECT_EQ(NpcProgress::Story(*lost), 0);
        EXPECT_EQ(NpcProgress::Story(*empty), 0);
    }

    int lines = 0;
    for (const auto& text : log.Texts())
        lines += text.find("没有关卡") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 2) << "one line for each character";
    EXPECT_TRUE(log.Contains("角色9的章节999没有关卡，故事进度按0显示"));
}

// The pieces bar of a locked character, and the card's lock, by what the bag holds.
TEST_F(NpcProgressTest, ThePiecesBarFillsTowardsWhatTheCharacterTakes) {
    struct Case {
        const char* name;
        int held;
        int needed;
        Lock lock;
        float bar;
        const char* text;
    };
    const Case cases[] = {
        {"none yet", 0, 20, Lock::Collecting, 0, "0/20"},
        {"a quarter", 5, 20, Lock::Collecting, 0.25f, "5/20"},
        {"a third, in hundredths", 1, 3, Lock::Collecting, 0.33f, "1/3"},
        {"one short", 19, 20, Lock::Collecting, 0.95f, "19/20"},
        {"exactly enough", 20, 20, Lock::Ready, 1, "Max"},
        {"more than enough", 31, 20, Lock::Ready, 1, "Max"},
        {"a character that needs none", 0, 0, Lock::Ready, 1, "Max"},
        {"a table asking for fewer than none", 0, -4, Lock::Ready, 1, "Max"},
    };
    int item = 21000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto npc = AddNpc(9, ++item, c.needed, 101);
        Bag().AddGoods(item, c.held);

        const NpcProgress progress = NpcProgress::Of(*npc);

        EXPECT_EQ(progress.lock, c.lock);
        EXPECT_FALSE(std::isnan(progress.Bar()));
        EXPECT_FLOAT_EQ(progress.Bar(), c.bar);
        EXPECT_EQ(progress.BarText(), c.text);
    }
}

TEST_F(NpcProgressTest, AnUnlockedCharacterHasNothingLeftToCollect) {
    Npcs().UnlockNpc(1, 1);

    const NpcProgress progress = NpcProgress::Of(*Npc(1));

    EXPECT_EQ(progress.lock, Lock::None);
    EXPECT_FLOAT_EQ(progress.Bar(), 1);
    EXPECT_EQ(progress.BarText(), "Max");
}

}  // namespace
}  // namespace quistel
