/*
 * Checks the story model's progress rules without windows: how ratings merge, where the continue
 * point moves, which levels and chapters are open, and what a save keeps. Flower records a rating
 * through the command, and AdvanceChapter then moves the chapter on as a separate step. Many tests
 * call Restart between the change and the check, so they read what was saved. Table-driven cases
 * share one game, so those that reuse a chapter clear its records first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "story/BackChapterPageCommand.h"
#include "story/OutcomeFixture.h"
#include "story/SetFlowerCommand.h"
#include "story/UpdateBookRedPointCommand.h"

namespace quistel {
namespace {

class ProgressRulesTest : public test::OutcomeFixture {
protected:
    void Flower(int belong, int part, int value) {
        Game().SendCommand(SetFlowerCommand(std::to_string(belong), std::to_string(part), value));
    }
};

TEST_F(ProgressRulesTest, ARatingIsRecordedWithItsPointAndTheBetterEarlierRatingIsKept) {
    struct Case {
        const char* name;
        int earlier;  // 0: never played
        int value;
        int stored;
        int eq, iq, hearts, index;
    };
    // Ending 3 earns an EQ point and ending 4 an IQ point, each only when it is new for the level.
    // A first pass brings two hearts, or one by a skip, and a later improvement brings one. A skip
    // after an ending changes neither the rating nor the points.
    const Case cases[] = {
        {"first EQ ending", 0, 3, 3, 1, 0, 2, 1},
        {"first IQ ending", 0, 4, 4, 0, 1, 2, 1},
        {"first pass by a skip", 0, 1, 1, 0, 0, 1, 1},
        {"skipped, then an IQ ending", 1, 4, 4, 0, 1, 1, 1},
        {"skipped, then an EQ ending", 1, 3, 3, 1, 0, 1, 1},
        {"EQ, then the IQ ending", 3, 4, 6, 0, 1, 1, 1},
        {"IQ, then the EQ ending", 4, 3, 6, 1, 0, 1, 1},
        {"the same ending again", 3, 3, 3, 0, 0, 0, 1},
        {"both endings, then one again", 6, 4, 6, 0, 0, 0, 1},
        {"skipped twice", 1, 1, 1, 0, 0, 0, 1},
        {"EQ ending, then a skip", 3, 1, 3, 0, 0, 0, 1},
        {"IQ ending, then a skip", 4, 1, 4, 0, 0, 0, 1},
        {"both endings, then a skip", 6, 1, 6, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story().Chapter().clear();
        if (c.earlier != 0) {
            auto& record = Story().GetOneChapterDict("1");
            // The earlier rating is written straight into the record, so it brings no points or
            // hearts of its own. Index is set to 1 to match, as a first pass leaves it.
            record.PassPart.insert("1", c.earlier);
            record.Index = 1;
        }
        // Clearing the records doesn't reset these totals, so each case compares differences.
        const int eq = Player().GetEq(), iq = Player().GetIq();
        const int hearts = Story().CollectHeart().Value(), passes = Story().RandomPass().Value();

        Flower(1, 1, c.value);

        EXPECT_EQ(Rating(1, 1), c.stored);
        EXPECT_EQ(Player().GetEq() - eq, c.eq);
        EXPECT_EQ(Player().GetIq() - iq, c.iq);
        EXPECT_EQ(Story().CollectHeart().Value() - hearts, c.hearts);
        // The pass counter goes up on every pass, even one that improves nothing.
        EXPECT_EQ(Story().RandomPass().Value() - passes, 1);
        EXPECT_EQ(Story().GetOneChapterDict("1").Index, c.index);
    }
}

TEST_F(ProgressRulesTest, APassThatMovesNoJumpToIsStillSavedAndReadsAsPassedAfterARestart) {
    struct Case {
        const char* name;
        int belong, part, flatLevel;
        bool sideStory;
        ChapterAdvance advance;
    };
    // Each case uses a chapter of its own, so the records left by one don't touch the next.
    const Case cases[] = {
        {"last level of a side story", 101, 2, 5, true, ChapterAdvance::SideStoryEnd},
        {"last level of the last main chapter", 2, 2, 5, false, ChapterAdvance::NoNextChapter},
        {"next chapter still locked", 1, 2, 0, false, ChapterAdvance::NextChapterLocked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sideStory) Story().AddNpcFbStory(c.belong);
        const std::string belong = std::to_string(c.belong), part = std::to_string(c.part);
        // The case means something only if the level has not been passed yet.
        ASSERT_TRUE(Story().IsOnePass(belong, part));
        Flower(c.belong, c.part, 4);
        EXPECT_EQ(Story().AdvanceChapter(c.belong, c.part, c.flatLevel), c.advance);

        Restart();

        EXPECT_FALSE(Story().IsOnePass(belong, part)) << "the pass was lost with the restart";
        EXPECT_EQ(Rating(c.belong, c.part), 4);
        // Index counts the levels passed, not the part number: it is 1 although part 2 was the one
        // played.
        EXPECT_EQ(Story().GetOneChapterDict(belong).Index, 1);
    }
}

TEST_F(ProgressRulesTest, TheChapterMovesToItsNextLevelOrOpensTheNextMainChapter) {
    struct Case {
        const char* name;
        int belong, part, flatLevel;
        ChapterAdvance advance;
        int chapterIndex;
        int jumpChapter, jumpTo;
    };
    // The last two numbers name the chapter whose continue point is checked and its expected
    // value. When chapter 2 opens, that is its first level. Where nothing moves on, a new record's
    // value of 1 remains.
    const Case cases[] = {
        {"a level with one after it", 1, 1, 0, ChapterAdvance::NextLevel, 1, 1, 2},
        {"chapter end, next chapter open", 1, 2, 2, ChapterAdvance::NextChapterUnlocked, 2, 2, 1},
        {"chapter end, next chapter locked", 1, 2, 1, ChapterAdvance::NextChapterLocked, 1, 1, 1},
        {"end of the last main chapter", 2, 2, 9, ChapterAdvance::NoNextChapter, 1, 2, 1},
        {"a side story's middle", 101, 1, 0, ChapterAdvance::NextLevel, 1, 101, 2},
        {"a side story's end", 101, 2, 9, ChapterAdvance::SideStoryEnd, 1, 101, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story().Chapter().clear();
        // The second case raises the chapter index to 2, so it is set back to 1 before each case.
        Story().SetChapterIndex(1);
        Story().AddNpcFbStory(101);
        EXPECT_EQ(Story().AdvanceChapter(c.belong, c.part, c.flatLevel), c.advance);
        EXPECT_EQ(Story().GetChapterIndex(), c.chapterIndex);
        EXPECT_EQ(Story().GetOneChapterDict(std::to_string(c.jumpChapter)).JumpTo, c.jumpTo);
    }
    // What moved is in the save.
    Story().AdvanceChapter(1, 1, 0);
    Restart();
    EXPECT_EQ(Story().GetOneChapterDict("1").JumpTo, 2);
}

// Replaying a level the player has passed before moves no continue pointer back: quick play
// and the next button still start the level the player had reached.
TEST_F(ProgressRulesTest, ReplayingAPassedLevelNeverMovesTheContinuePointBack) {
    // A third level in chapter 1, so that a replay can lie behind the pointer.
    auto third = std::make_shared<GroupConfig>(Level(1, 2));
    third->Id = 103;
    third->Part = 3;
    // The list is read by position, so the third level has to be added at the end, at index 2.
    LoadingChapterConf::Instance().GroupConfigDictById[1].push_back(third);
    struct Case {
        const char* name;
        int part, flatLevel;
        int jumpTo1, jumpTo2;
        ChapterAdvance advance;
        int wantJumpTo1, wantJumpTo2, wantChapter;
    };
    // With the pointer at 3, passing part 1 would name level 2, which lies behind it, so 3 stays.
    // Replaying the chapter's end still makes chapter 2 the current one but leaves its pointer at
    // 2 instead of resetting it to 1.
    const Case cases[] = {
        {"the first level replayed while the third is next", 1, 0, 3, 1, ChapterAdvance::NextLevel,
         3, 1, 1},
        {"the chapter's end replayed after the next chapter moved on", 3, 2, 3, 2,
         ChapterAdvance::NextChapterUnlocked, 3, 2, 2},
        {"a pass at the pointer still moves it on", 2, 0, 2, 1, ChapterAdvance::NextLevel, 3, 1, 1},
        {"the chapter's end for the first time opens the next one", 3, 2, 3, 1,
         ChapterAdvance::NextChapterUnlocked, 3, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story().Chapter().clear();
        Story().SetChapterIndex(1);
        Story().GetOneChapterDict("1").JumpTo = c.jumpTo1;
        Story().GetOneChapterDict("2").JumpTo = c.jumpTo2;

        EXPECT_EQ(Story().AdvanceChapter(1, c.part, c.flatLevel), c.advance);
        Restart();

        EXPECT_EQ(Story().GetOneChapterDict("1").JumpTo, c.wantJumpTo1);
        EXPECT_EQ(Story().GetOneChapterDict("2").JumpTo, c.wantJumpTo2);
        EXPECT_EQ(Story().GetChapterIndex(), c.wantChapter);
        // Compares addresses, which works because the level tables are not rebuilt by Restart.
        EXPECT_EQ(Story().GetJumpToLevel(),
                  &Level(c.wantChapter, c.wantChapter == 1 ? c.wantJumpTo1 : c.wantJumpTo2));
    }
}

// A pointer that names no level of its chapter (the tables lost levels since, or the save was
// damaged) is not kept against a pass: the next button and quick play start the level after
// the one just passed instead of finding nothing.
TEST_F(ProgressRulesTest, APassMendsAPointerThatNamesNoLevel) {
    // Past the end, below the first level, and the smallest int, for which even subtracting 1 to
    // get a list index would overflow. It is written as a subtraction because 2147483648 doesn't
    // fit an int.
    for (const int broken : {9, 0, -2147483647 - 1}) {
        SCOPED_TRACE(broken);
        Story().Chapter().clear();
        Story().SetChapterIndex(1);
        Story().GetOneChapterDict("1").JumpTo = broken;

        EXPECT_EQ(Story().AdvanceChapter(1, 1, 0), ChapterAdvance::NextLevel);
        Restart();

        EXPECT_EQ(Story().GetOneChapterDict("1").JumpTo, 2);
        EXPECT_EQ(Story().GetJumpToLevel(), &Level(1, 2));
    }
}

TEST_F(ProgressRulesTest, TheLevelThatNextAndQuickPlayStartIsTheCurrentChaptersJumpTo) {
    EXPECT_EQ(Story().GetJumpToLevel(), &Level(1, 1)) << "no records: the first level";
    // Asking for the level to start must not create a record as a side effect.
    EXPECT_TRUE(Story().Chapter().empty());
    Story().SetOneChapterIndex("1", "2");
    EXPECT_EQ(Story().GetJumpToLevel(), &Level(1, 2));
    // Level 2-1 is expected although chapter 1 points at its second level: each chapter keeps its
    // own pointer.
    Story().SetChapterIndex(2);
    EXPECT_EQ(Story().GetJumpToLevel(), &Level(2, 1)) << "a chapter without a record starts at its first level";
    Story().SetOneChapterIndex("2", "9");
    EXPECT_EQ(Story().GetJumpToLevel(), nullptr) << "a JumpTo past the chapter's end names no level";
}

TEST_F(ProgressRulesTest, DerivedRulesReadTheRecordsAndTheTables) {
    EXPECT_TRUE(Story().IsOnePass("7", "1"));
    ASSERT_NE(Story().Chapter().find("7"), nullptr) << "asking makes the record";
    EXPECT_EQ(Story().Chapter().find("7")->JumpTo, 1);
    Restart();
    EXPECT_EQ(Story().Chapter().find("7"), nullptr) << "a record made by asking is not saved";

    // Taken after the restart, since a reference from before it would belong to the old model.
    auto& record = Story().GetOneChapterDict("1");
    for (auto [part, rating] : {std::pair{"1", 1}, std::pair{"2", 6}, std::pair{"3", 3}, std::pair{"4", 4}, std::pair{"5", 2}})
        record.PassPart.insert(part, rating);
    record.Index = 2;
    // Adds up stars, not ratings: 1, 6, 3, 4 and 2 count as 1, 3, 2, 2 and 3, which makes 11.
    EXPECT_EQ(Story().GetChapterPoints("1"), 1 + 3 + 2 + 2 + 3);
    EXPECT_EQ(Story().GetChapterPoints("99"), 0);
    // Positions count from 0 and are open up to Index, so two passed levels open a third. Without
    // a record just position 0 is open.
    for (int position : {0, 1, 2}) EXPECT_TRUE(Story().IsLevelOpen("1", position)) << position;
    EXPECT_FALSE(Story().IsLevelOpen("1", 3));
    EXPECT_TRUE(Story().IsLevelOpen("99", 0));
    EXPECT_FALSE(Story().IsLevelOpen("99", 1));

    const auto& chapters = LoadingChapterConf::Instance().ChapterConfigDictById;
    EXPECT_FALSE(Story().IsChapterOpen(*chapters.at(2), 1));
    EXPECT_TRUE(Story().IsChapterOpen(*chapters.at(2), 2));
    // A side story opens by being added for the player, and a flat level of 99 doesn't replace
    // that.
    EXPECT_FALSE(Story().IsChapterOpen(*chapters.at(101), 99));
    Story().AddNpcFbStory(101);
    EXPECT_TRUE(Story().IsChapterOpen(*chapters.at(101), 0));
    EXPECT_EQ(Story().FindNextMainChapter(1), chapters.at(2).get());
    EXPECT_EQ(Story().FindNextMainChapter(2), nullptr) << "a side story is never the next chapter";
    EXPECT_TRUE(Story().IsLastLevel(1, 2));
    EXPECT_FALSE(Story().IsLastLevel(1, 1));
    EXPECT_TRUE(Story().IsLastLevel(55, 1)) << "a chapter without levels lets nothing advance";
}

TEST_F(ProgressRulesTest, RedDotListsKeepDuplicatesAndSurviveARestart) {
    Story().AddRedEvent(3, 7);
    Story().AddRedEvent(3, 7);
    Story().AddRedEvent(4, 101);
    // Removing a list that doesn't exist must leave the others alone.
    Story().RemoveRedEvent(2);
    Restart();
    ASSERT_NE(Story().GetOneRedListData(3), nullptr);
    EXPECT_EQ(*Story().GetOneRedListData(3), (std::vector<int>{7, 7}));
    EXPECT_EQ(*Story().GetOneRedListData(4), (std::vector<int>{101}));
    // Drops the whole list, both entries of 7 included, and a list that is gone reads as null.
    Story().RemoveRedEvent(3);
    Restart();
    EXPECT_EQ(Story().GetOneRedListData(3), nullptr);
    EXPECT_NE(Story().GetOneRedListData(4), nullptr);
}

TEST_F(ProgressRulesTest, TheRefreshAndBookDotCommandsSendTheirEvents) {
    int refreshes = 0;
    std::vector<int> values;
    auto a = Game().RegisterEvent<BackChapterPageEvent>([&](const BackChapterPageEvent&) { ++refreshes; });
    auto b = Game().RegisterEvent<UpdateBookRedPointEvent>([&](const UpdateBookRedPointEvent& e) { values.push_back(e.Value); });
    Game().SendCommand(BackChapterPageCommand{});
    Game().SendCommand(UpdateBookRedPointCommand(4));
    // Zero is sent on like other values, so listeners can hear that nothing is left to mark.
    Game().SendCommand(UpdateBookRedPointCommand(0));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(values, (std::vector<int>{4, 0}));
    // The handlers capture locals by reference, so they are removed before those go out of scope.
    a.UnRegister();
    b.UnRegister();
}

}  // namespace
}  // namespace quistel
