/*
 * Checks the lobby's job card: its texts, the animated figure of the career, and the payment text
 * that rises and fades. MakeButton builds the card from the lobby template and starts its
 * component, and TakeJob then writes the job id. The tests bring the card up to date by calling
 * UpdateView or by sending the profession command. Run moves the figure's poses and the payment
 * text on.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/SkeletonAnimation.h"
#include "work/JobLobbyBtnSc.h"
#include "work/JobScreenFixture.h"
#include "work/UpdateProfessionPhotoCommand.h"

namespace quistel {
namespace {

class JobLobbyBtnScreenTest : public test::JobScreenFixture {
  protected:
    // The lobby's job button as its template holds it, with its component started.
    JobLobbyBtnSc& MakeButton() {
        auto made = Template::InstantiatePart("LobbyWindow", "SafeArea/JobWindowBtn");
        EXPECT_NE(made, nullptr);
        // The scene takes ownership of the part here, so the tests go on with plain pointers.
        Node* node = Engine::Get().SceneRoot().AddChild(std::move(made));
        auto* button = node->AddComponent<JobLobbyBtnSc>();
        // One frame lets the component start, so a test finds the card filled in and the figure in
        // place.
        Run(kFrame);
        return *button;
    }

    // Writes the id and nothing more; the tests follow it with UpdateView or the profession
    // notice.
    void TakeJob(int id) { Work().NowWorkID().SetValue(id); }

    static Node* AniTxt(JobLobbyBtnSc& button) { return button.GetNode().Find("AniTxt"); }
};

TEST_F(JobLobbyBtnScreenTest, ShowsTheJobsNameLevelAndItsSalaryPerDayAsTheJobCardsDo) {
    struct Case {
        int job;
        const char *name, *level, *salary;
    };
    // The texts are read straight after UpdateView, with no frame in between, so the update has to
    // happen within the call.
    const Case cases[] = {
        {kFree, "自由职业", "Lv.1", "86400/天"},
        {kIt2, "IT精英", "Lv.2", "345600/天"},
    };
    JobLobbyBtnSc& button = MakeButton();
    EXPECT_EQ(JobLobbyBtnSc::Live(), &button);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakeJob(c.job);
        button.UpdateView();
        Node& node = button.GetNode();
        EXPECT_EQ(Text(&node, "NameTxt"), c.name);
        EXPECT_EQ(Text(&node, "LvlTxt"), c.level);
        EXPECT_EQ(Text(&node, "Plate/SalaryTxt"), c.salary);
    }
}

TEST_F(JobLobbyBtnScreenTest, TheFigureIsTheCareersOwnAndChangesOnlyWhenTheCareerDoes) {
    // A career the game has no figure for; the service reads the table again.
    AddJob(10901001, 0, "宇航员", 1, 90000, "0", "0", 0);
    JobSgltSc::Instance().JobDicById.clear();
    ASSERT_NE(JobSgltSc::Instance().FindJob(10901001), nullptr);

    // A second copy of the template that never gets the component. It keeps the placeholder that
    // the started card removes, so position and size can still be compared. It has to outlive the
    // pointer into it.
    auto card = Template::InstantiatePart("LobbyWindow", "SafeArea/JobWindowBtn");
    ASSERT_NE(card, nullptr);
    const Node* place = card->Find(JobLobbyBtnSc::kPlaceholder);
    ASSERT_NE(place, nullptr);
    JobLobbyBtnSc& button = MakeButton();
    ASSERT_NE(button.Figure(), nullptr);
    EXPECT_EQ(button.Figure()->Name(), "s1");
    EXPECT_EQ(button.GetNode().Find(JobLobbyBtnSc::kPlaceholder), nullptr) << "the placeholder goes";
    // The figure stands where the card's placeholder stood, at its size, whatever the figure's own.
    EXPECT_EQ(button.Figure()->position, place->position);
    EXPECT_EQ(button.Figure()->size, place->size);

    TakeJob(kClerk);
    button.UpdateView();
    Node* clerk = button.Figure();
    ASSERT_NE(clerk, nullptr);
    EXPECT_EQ(clerk->Name(), "s7");

    // A promotion within the line keeps the figure playing.
    TakeJob(kClerk2);
    button.UpdateView();
    // The same node, not merely the same name: a rebuilt figure would start its pose over at every
    // promotion.
    EXPECT_EQ(button.Figure(), clerk);

    struct Case {
        int job;
        const char* figure;
    };
    // The added career has no figure of its own and falls back to s0. Going on to a known career
    // afterwards shows that the fallback is replaced like any other figure.
    for (const Case& c : {Case{kIt, "s8"}, Case{10901001, "s0"}, Case{kFree, "s1"}}) {
        SCOPED_TRACE(c.figure);
        TakeJob(c.job);
        button.UpdateView();
        // A frame passes before the children are counted, which gives the replaced figure time to
        // leave.
        Run(kFrame);
        ASSERT_NE(button.Figure(), nullptr);
        EXPECT_EQ(button.Figure()->Name(), c.figure);
        // One figure at a time, under the payment text.
        int figures = 0;
        for (Node* child : button.GetNode().Children())
            if (child->GetComponent<SkeletonAnimation>() != nullptr) ++figures;
        EXPECT_EQ(figures, 1);
        EXPECT_EQ(button.GetNode().GetChild(button.GetNode().ChildCount() - 1)->Name(), "AniTxt");
    }
}

TEST_F(JobLobbyBtnScreenTest, TheFigurePlaysOnePoseOnceAndPicksAnotherAtRandomWhenItEnds) {
    JobLobbyBtnSc& button = MakeButton();
    auto* skeleton = button.Figure()->GetComponent<SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    const std::set<std::string> poses(JobLobbyBtnSc::ANI_NAMES.begin(), JobLobbyBtnSc::ANI_NAMES.end());

    std::set<std::string> seen;
    int changes = 0;
    auto entry = skeleton->Current(0);
    // Sixty frames a second for thirty seconds, checked frame by frame, so even a single frame
    // without a pose fails the test.
    for (int i = 0; i < 60 * 30; ++i) {
        Run(kFrame);
        auto now = skeleton->Current(0);
        ASSERT_NE(now, nullptr) << "the figure stood still";
        // A looping pose would never end, and the next one would never be picked.
        EXPECT_FALSE(now->loop);
        EXPECT_TRUE(poses.contains(now->animation)) << now->animation;
        // Compares the entries and not their names, because chance may pick the same pose twice in
        // a row and that is still a change.
        if (now != entry) ++changes;
        entry = now;
        seen.insert(now->animation);
    }
    // Thirty seconds hold a dozen poses of about two seconds.
    EXPECT_GE(changes, 10);
    EXPECT_GE(seen.size(), 2u);
}

TEST_F(JobLobbyBtnScreenTest, EachPaymentRisesFromTheStartAndANewOneStartsItAgain) {
    JobLobbyBtnSc& button = MakeButton();
    Node* text = AniTxt(button);
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->opacity, 0);

    button.AddSalary(12);
    EXPECT_EQ(Text(text, ""), "金币+12\n工作经验+1");
    EXPECT_FLOAT_EQ(text->opacity, 1);
    // Halfway through the rise, so the next payment interrupts a text that is clearly on its way.
    Run(0.75);
    EXPECT_GT(text->position.y, 5);
    EXPECT_LT(text->position.y, JobLobbyBtnSc::kRise - 5);

    button.AddSalary(34);
    EXPECT_EQ(Text(text, ""), "金币+34\n工作经验+1");
    // The second payment begins at the bottom and at full opacity. Going on from the old height
    // would carry the text past its end.
    EXPECT_FLOAT_EQ(text->position.y, 0);
    EXPECT_FLOAT_EQ(text->position.x, 0);
    EXPECT_FLOAT_EQ(text->opacity, 1);

    // The text rises first and fades afterwards: at the top it is still almost fully opaque, and
    // it is gone once the fade has run as well.
    Run(JobLobbyBtnSc::kRiseSeconds);
    EXPECT_NEAR(text->position.y, JobLobbyBtnSc::kRise, 0.01);
    EXPECT_NEAR(text->opacity, 1, 0.05);
    Run(JobLobbyBtnSc::kFadeSeconds + 0.1);
    EXPECT_NEAR(text->opacity, 0, 0.001);
}

TEST_F(JobLobbyBtnScreenTest, AJobWithNoRecordLeavesTheTextsEmptyAndPaymentsStillShow) {
    JobLobbyBtnSc& button = MakeButton();
    // An id with no record in the job table. The texts must go empty and not keep those of the job
    // before.
    TakeJob(10991001);
    button.UpdateView();
    for (const char* path : {"NameTxt", "LvlTxt", "Plate/SalaryTxt"}) EXPECT_EQ(Text(&button.GetNode(), path), "") << path;
    button.AddSalary(5);
    EXPECT_EQ(Text(AniTxt(button), ""), "金币+5\n工作经验+1");

    button.GetNode().Destroy();
    // Checked without running a frame, so the pointer to the live card has to be cleared as the
    // node is destroyed.
    EXPECT_EQ(JobLobbyBtnSc::Live(), nullptr);
}

TEST_F(JobLobbyBtnScreenTest, FollowsEveryJobChangeTheServiceTellsOf) {
    // The set-up's mend of a job the table lost, a confirm in the job window, a promotion:
    // each ends with the profession notice, which the card follows as the lobby's head does.
    JobLobbyBtnSc& button = MakeButton();
    TakeJob(kIt2);
    Game().SendCommand(UpdateProfessionPhotoCommand());
    // No UpdateView and no frame in between: the command itself must bring the card up to date
    // before it returns.
    EXPECT_EQ(Text(&button.GetNode(), "NameTxt"), "IT精英");
    EXPECT_EQ(Text(&button.GetNode(), "Plate/SalaryTxt"), "345600/天");
    ASSERT_NE(button.Figure(), nullptr);
    EXPECT_EQ(button.Figure()->Name(), "s8");

    // Gone, it hears no more.
    button.GetNode().Destroy();
    Run(kFrame);
    TakeJob(kFree);
    // Nothing is compared after this. The test passes if the notice no longer reaches the
    // destroyed card.
    Game().SendCommand(UpdateProfessionPhotoCommand());
}

}  // namespace
}  // namespace quistel
