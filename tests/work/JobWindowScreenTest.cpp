/*
 * Drives the job window through the window manager and checks what the player would see, along
 * with the held jobs, the current job and the events raised. A test sets IQ, EQ or held jobs first
 * and opens the window after that, because lines are unlocked during opening. It then reads the
 * node tree by path, taps nodes and lets the engine run so that animations and taps take effect.
 * The helpers look the window up afresh on each call, so they keep working after it has been
 * closed and reopened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/Image.h"
#include "engine/widgets/Slider.h"
#include "platform/Log.h"
#include "work/JobCellSc.h"
#include "work/JobPageSc.h"
#include "work/JobScreenFixture.h"
#include "work/JobUnlockCellSc.h"

namespace quistel {
namespace {

// Path from the window root, shared by the lookups below; a change in the window's hierarchy has
// to be matched here.
constexpr const char* kContent = "SafeArea/Scroller/Content/Cards";

class JobWindowScreenTest : public test::JobScreenFixture {
  protected:
    Node* OpenJobs() {
        WindowManager::Instance().OpenWindow(WindowType::JobWindow);
        // The cover closes over the screen, the page builds on its first frame.
        Run(1.2);
        return Root();
    }

    static Node* Root() {
        BaseWindow* window = WindowManager::Instance().Find(WindowType::JobWindow);
        return window != nullptr ? window->GetRoot() : nullptr;
    }

    // A window the manager no longer has and one that is merely hidden both count as closed.
    static bool IsOpen() {
        BaseWindow* window = WindowManager::Instance().Find(WindowType::JobWindow);
        return window != nullptr && window->IsVisible();
    }

    // What the content shows, in order: "held <career>", "spacer" or "locked <career>".
    static std::vector<std::string> Places() {
        std::vector<std::string> places;
        Node* content = Root() != nullptr ? Root()->Find(kContent) : nullptr;
        // Without a window or content the list is empty, so a comparison fails with a readable
        // difference instead of a crash.
        if (content == nullptr) return places;
        for (Node* child : content->Children()) {
            // The component is tested before the child count, so a locked cell is recognised
            // whatever it contains; only then does a childless node count as a spacer.
            if (child->GetComponent<JobUnlockCellSc>() != nullptr)
                places.push_back("locked " + child->Name());
            else if (child->ChildCount() == 0)
                places.push_back("spacer");
            else
                places.push_back("held " + child->Name());
        }
        return places;
    }

    // A held line's node wraps its cell, hence the extra JobCell step. The window must be open,
    // since the root is used unchecked.
    static Node* Card(const std::string& career) {
        return Root()->Find(std::string(kContent) + "/" + career + "/JobCell");
    }

    // A locked cell sits directly on the node named after the career. The name alone does not
    // prove the line is locked; Places tells the two kinds apart.
    static Node* Locked(const std::string& career) {
        return Root()->Find(std::string(kContent) + "/" + career);
    }

    // Gives -1 when the card, node or slider is missing, a value no expected bar position can
    // match.
    static float Bar(Node* card) {
        Node* node = card != nullptr ? card->FindDeep("Slider") : nullptr;
        auto* slider = node != nullptr ? node->GetComponent<Slider>() : nullptr;
        return slider != nullptr ? slider->Value() : -1;
    }

    // The mark may be hidden by deactivating it or by scaling it away, so both are checked. A
    // missing card reads as not chosen.
    static bool Chosen(Node* card) {
        Node* mark = card != nullptr ? card->FindDeep("chooseImg") : nullptr;
        return mark != nullptr && mark->ActiveInHierarchy() && mark->IsVisibleByScale();
    }

    static bool Shown(Node* root, const char* path) {
        Node* node = root != nullptr ? root->Find(path) : nullptr;
        return node != nullptr && node->ActiveInHierarchy() && node->IsVisibleByScale();
    }

    // The ASSERT macros need a void function and leave only this helper, so the calling test
    // carries on after a failure here.
    static void Tap(Node* node) {
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(Engine::Get().TapNode(*node)) << node->Path();
        Run(0.1);
    }
};

TEST_F(JobWindowScreenTest, OpeningUnlocksEveryLineThePlayerNowQualifiesForWithABannerEach) {
    // Enough for the clerk and IT lines (IT asks for 3 IQ and 1 EQ), but far below the 20 IQ and
    // 30 EQ of the street and bar lines.
    SetIqEq(5, 3);

    OpenJobs();

    // Three lines end up held but only two are announced: the free one is held from the start.
    EXPECT_EQ(Banners(), (std::vector<std::string>{"职场文员职业已解锁", "IT精英职业已解锁"}));
    EXPECT_EQ(Held(), (std::vector<std::pair<std::string, int>>{
                          {"10001000", 0}, {"10011001", 0}, {"10021001", 0}}));
    EXPECT_EQ(Places(), (std::vector<std::string>{"held 自由职业", "spacer", "held 职场文员", "held IT精英",
                                                  "locked 街头艺人", "locked 酒吧驻场", "locked 工厂工人"}));
    EXPECT_EQ(Text(Card("职场文员"), "Slider/progessTxt"), "0/3600");
    EXPECT_EQ(Text(Card("IT精英"), "Slider/progessTxt"), "0/4800");
    // The lines stay held: the save has them, and the next opening unlocks nothing again.
    Restart();
    EXPECT_EQ(Held().size(), 3u);
}

TEST_F(JobWindowScreenTest, LinesStillOutOfReachStayLockedAndNothingIsAnnounced) {
    // One short on each count for the IT line: 2 of 3 IQ and 0 of 1 EQ.
    SetIqEq(2, 0);

    OpenJobs();

    EXPECT_TRUE(Banners().empty());
    EXPECT_EQ(Held(), (std::vector<std::pair<std::string, int>>{{"10001000", 0}}));
    EXPECT_EQ(Places(), (std::vector<std::string>{"held 自由职业", "spacer", "locked 职场文员", "locked IT精英",
                                                  "locked 街头艺人", "locked 酒吧驻场", "locked 工厂工人"}));
    EXPECT_EQ(Text(Locked("IT精英"), "IQ/IQText"), "2/3");
    EXPECT_EQ(Text(Locked("IT精英"), "EQ/EQText"), "0/1");
    EXPECT_EQ(Text(Locked("职场文员"), "JobName"), "职场文员");
}

TEST_F(JobWindowScreenTest, TheFirstCardStandsAloneInTheMiddleOfTheFirstRowAndTheRestGoTwoToARow) {
    SetIqEq(5, 3);
    Node* root = OpenJobs();

    Node* content = root->Find(kContent);
    const float middle = content->WorldTransform().Apply(content->RectSize() * 0.5f).x;
    // Cards sit in separate wrappers, so their centres are compared in world space rather than by
    // local position.
    const auto centre = [](Node* node) { return node->WorldTransform().Apply(node->RectSize() * 0.5f); };
    EXPECT_NEAR(centre(Card("自由职业")).x, middle, 0.01);
    const Vec2 clerk = centre(Card("职场文员"));
    const Vec2 it = centre(Card("IT精英"));
    EXPECT_NEAR(clerk.y, it.y, 0.01);
    // The second row has the smaller y, as y grows upwards.
    EXPECT_LT(clerk.y, centre(Card("自由职业")).y);
    EXPECT_NEAR(middle - clerk.x, it.x - middle, 0.01);
    // The two cards of a row do not touch.
    EXPECT_GT(it.x - clerk.x, Card("IT精英")->RectSize().x);
}

TEST_F(JobWindowScreenTest, AHeldCardShowsExperienceTowardsTheNextJobOrOverItsOwnOnTheLastJob) {
    struct Case {
        int job;
        int exp;
        const char* career;
        const char* progress;
        float bar;
        const char* level;
        const char* salary;
    };
    // 1200 of 3600 fills a third of the bar. The free job requires nothing, so its 0/0 must still
    // give a full bar, which a plain division could not.
    const Case cases[] = {
        {kClerk, 1200, "职场文员", "1200/3600", 1200.0f / 3600, "Lv.1", "115200/天"},
        // The last job of a line: its own requirement, and the bar full.
        {kIt2, 4800, "IT精英", "4800/4800", 1, "Lv.2", "345600/天"},
        {kFree, 0, "自由职业", "0/0", 1, "Lv.1", "86400/天"},
    };
    SetIqEq(5, 3);
    for (const Case& c : cases) {
        // Holding the lines before opening leaves nothing to unlock, which is why no banner is
        // expected at the end. The free job is already held.
        if (c.job != kFree) Hold(c.job, c.exp);
    }
    OpenJobs();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.career);
        Node* card = Card(c.career);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(Text(card, "Slider/progessTxt"), c.progress);
        EXPECT_NEAR(Bar(card), c.bar, 1e-4);
        EXPECT_EQ(Text(card, "LevelTag/level"), c.level);
        EXPECT_EQ(Text(card, "SalaryRow/Salary"), c.salary);
        EXPECT_EQ(Text(card, "JobName"), c.career);
        auto* icon = card->FindDeep("IconImg")->GetComponent<Image>();
        // The picture follows the career, not the job, so the second IT job uses the same icon
        // name as its line.
        EXPECT_EQ(icon->group + "/" + icon->picture, std::string("jobbigicon/工作图标") + c.career);
    }
    EXPECT_TRUE(Banners().empty()) << "the lines were held before the window opened";
}

TEST_F(JobWindowScreenTest, ALockedLineWithOneRequirementShowsItsRowInTheMiddleOfTheTwo) {
    OpenJobs();
    // This line needs both IQ and EQ, so its rows stand at their normal heights and serve as the
    // reference for the other two.
    Node* both = Locked("工厂工人");
    const float iqRow = both->Find("IQ")->position.y;
    const float eqRow = both->Find("EQ")->position.y;
    // If both rows shared one height, the midpoint would equal it and the checks below would prove
    // nothing.
    ASSERT_NE(iqRow, eqRow);

    struct Case {
        const char* career;
        bool iq, eq;
        float iqY, eqY;
    };
    // Only the visible row moves: with rows at 10 and 30 it would stand at 20, while the hidden
    // one keeps its usual height.
    const Case cases[] = {
        {"街头艺人", true, false, (iqRow + eqRow) / 2, eqRow},
        {"酒吧驻场", false, true, iqRow, (iqRow + eqRow) / 2},
        {"工厂工人", true, true, iqRow, eqRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.career);
        Node* card = Locked(c.career);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(Shown(card, "IQ"), c.iq);
        EXPECT_EQ(Shown(card, "EQ"), c.eq);
        EXPECT_FLOAT_EQ(card->Find("IQ")->position.y, c.iqY);
        EXPECT_FLOAT_EQ(card->Find("EQ")->position.y, c.eqY);
    }
    EXPECT_EQ(Text(Locked("街头艺人"), "IQ/IQText"), "0/20");
    EXPECT_EQ(Text(Locked("酒吧驻场"), "EQ/EQText"), "0/30");
}

TEST_F(JobWindowScreenTest, TappingACardOnlyMovesTheMarkAndBackLeavesTheJobAsItWas) {
    SetIqEq(5, 3);
    OpenJobs();
    EXPECT_TRUE(Chosen(Card("自由职业")));
    EXPECT_FALSE(Chosen(Card("IT精英")));

    Tap(Card("IT精英"));
    EXPECT_TRUE(Chosen(Card("IT精英")));
    EXPECT_FALSE(Chosen(Card("自由职业")));
    // The choice lives in the page until it is confirmed; the current job has not changed yet.
    EXPECT_EQ(Work().NowWorkID().Value(), kFree);

    Tap(Root()->Find("SafeArea/Top/BackButton"));
    Run(1.2);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Work().NowWorkID().Value(), kFree);
    EXPECT_EQ(photoEvents_, 0);
    // The page's static pointer is cleared once the window has closed, so it may be used only
    // while the window is open.
    EXPECT_EQ(JobPageSc::Ins, nullptr);
}

TEST_F(JobWindowScreenTest, ConfirmTakesUpTheChosenJobTellsTheLobbyAndCloses) {
    SetIqEq(5, 3);
    OpenJobs();
    ASSERT_NE(JobPageSc::Ins, nullptr);

    Tap(Card("职场文员"));
    Tap(Root()->Find("SafeArea/Bottom/ConfirmBtn"));

    // The job changes right after the tap, before the closing animation has run.
    EXPECT_EQ(Work().NowWorkID().Value(), kClerk);
    EXPECT_EQ(photoEvents_, 1);
    Run(1.2);
    EXPECT_FALSE(IsOpen());
    // The next opening starts with the mark on the new job.
    OpenJobs();
    EXPECT_TRUE(Chosen(Card("职场文员")));
    EXPECT_FALSE(Chosen(Card("自由职业")));
}

TEST_F(JobWindowScreenTest, EachRefreshGivesTheCardsTheJobsTheirLinesHoldNow) {
    SetIqEq(5, 3);
    // One point short of the 3600 needed for the next job.
    Hold(kClerk, 3599);
    OpenJobs();
    EXPECT_EQ(Text(Card("职场文员"), "LevelTag/level"), "Lv.1");

    // A promotion renames the line's entry in place.
    auto& dic = Work().JobExpDic();
    JobExpDicType renamed;
    // Only the clerk entry changes: its key becomes the second job and 3599 becomes 3600. The
    // other lines hold 0 and are copied as they are.
    for (const auto& [key, exp] : dic) renamed.insert(key == std::to_string(kClerk) ? std::to_string(kClerk2) : key, exp == 3599 ? 3600 : exp);
    // The reference points at the live work data, so this assignment is what the refresh below
    // reads.
    dic = renamed;
    JobPageSc::Ins->UpdateView();

    // The free job's cell comes first, which makes the clerk's index 1.
    EXPECT_EQ(JobPageSc::Ins->Cells().at(1)->WorkId, kClerk2);
    EXPECT_EQ(Text(Card("职场文员"), "LevelTag/level"), "Lv.2");
    EXPECT_EQ(Text(Card("职场文员"), "Slider/progessTxt"), "3600/3600");
    // Twice the 115200 of the first clerk job, so the salary too comes from the new job.
    EXPECT_EQ(Text(Card("职场文员"), "SalaryRow/Salary"), "230400/天");
}

TEST_F(JobWindowScreenTest, ALineWhoseJobHasNoRecordShowsAnEmptyCardThatCannotBeTakenUp) {
    constexpr int kGone = 10991001;
    Hold(kGone, 12);
    // Capturing starts before the window opens, so the refusal logged on confirming is caught.
    ScopedLogCapture log;

    OpenJobs();

    // With no record there is no career name to use, so the node is named after the id, here
    // Job10991001.
    Node* card = Root()->Find(std::string(kContent) + "/Job" + std::to_string(kGone) + "/JobCell");
    ASSERT_NE(card, nullptr);
    for (const char* path : {"JobName", "SalaryRow/Salary", "LevelTag/level", "Slider/progessTxt"})
        EXPECT_EQ(Text(card, path), "") << path;
    EXPECT_FALSE(Shown(card, "IconBg/IconImg"));
    // The card still accepts a tap; it is the confirm that refuses, leaving the current job alone
    // and raising no event.
    Tap(card);
    Tap(Root()->Find("SafeArea/Bottom/ConfirmBtn"));
    EXPECT_EQ(Work().NowWorkID().Value(), kFree);
    EXPECT_EQ(photoEvents_, 0);
    EXPECT_TRUE(log.Contains("不能换成这份工作"));
}

}  // namespace
}  // namespace quistel
