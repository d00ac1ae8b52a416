/*
 * Checks how an event button shows and hides: its icon's entrance, its count of the day's events,
 * and its place in the column. SetUp starts the service, and the tests then reach the buttons
 * through the service's list and call show and hide on them directly. Run plays the movement
 * between the checks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/Image.h"
#include "progress/TheGameUtils.h"
#include "work/JobEvtBtnSc.h"
#include "work/JobRewardFixture.h"

namespace quistel {
namespace {

using test::EventRow;

class JobEvtBtnScTest : public test::JobRewardFixture {
protected:
    void SetUp() override {
        JobRewardFixture::SetUp();
        TheGameUtils::Event_Open_Level = 999;
        StartService();
    }

    static JobEvtBtnSc& Button(std::size_t i) { return *JobSgltSc::Instance().evtBtnList.at(i); }
    static Node& Icon(std::size_t i) { return *Button(i).GetNode().FindDeep(JobEvtBtnSc::kIconChild); }

    // Builds an event whose id and icon are what the tests look at; the item, amount and video
    // support are fillers. The row has to convert, since the result is dereferenced at once.
    static EventCfgSon Event(int id, const char* icon) {
        EventCfg row = EventRow(id, 10000, 100, 1);
        row.Event_Icon = icon;
        return *EventCfgSon::TryFrom(row);
    }
};

TEST_F(JobEvtBtnScTest, AShownButtonCountsTheDayAndItsIconPopsInFromTheRight) {
    // Taken before show, because show moves the icon away from its resting place.
    const float rest = Icon(0).position.x;
    const int before = Work().DailyJobEvtTimes().Value();
    Button(0).show(Event(1, "evt_icon_lunch"));
    EXPECT_EQ(Work().DailyJobEvtTimes().Value(), before + 1);
    EXPECT_FALSE(Button(0).IsHiding());
    EXPECT_TRUE(Button(0).GetNode().ActiveInHierarchy());
    const auto* image = Icon(0).GetComponent<Image>();
    EXPECT_EQ(image->group, "jobevt");
    EXPECT_EQ(image->picture, "evt_icon_lunch");
    // Right after show the icon has no width. A tenth of a second later it is at full scale but
    // still over 25 to the right, and after a full second it is at rest.
    EXPECT_EQ(Icon(0).scale.x, 0);
    Run(0.1);
    EXPECT_EQ(Icon(0).scale.x, 1);
    EXPECT_GT(Icon(0).position.x, rest + 25);
    Run(0.9);
    EXPECT_FLOAT_EQ(Icon(0).position.x, rest);
}

TEST_F(JobEvtBtnScTest, AShowInTheMiddleOfAPopStillEndsWhereTheTemplatePutsTheIcon) {
    const float rest = Icon(0).position.x;
    Button(0).show(Event(1, "evt_icon_lunch"));
    Run(0.3);
    ASSERT_GT(Icon(0).position.x, rest + 1);
    // The icon is still off its place here. A show that took the current position for the resting
    // one would leave it too far right for good.
    Button(0).show(Event(2, "evt_icon_gift"));
    Run(1);
    EXPECT_FLOAT_EQ(Icon(0).position.x, rest);
    EXPECT_EQ(Button(0).Event()->Event_ID, 2);
}

TEST_F(JobEvtBtnScTest, AHiddenButtonWaitsOffScreenAndComesBackInItsPlace) {
    for (const bool laidOut : {true, false}) {
        SCOPED_TRACE(laidOut ? "a laid-out column" : "a column without a layout");
        // The second round has no layout to move the button back into the column, so hide and show
        // must manage that themselves.
        FreshEngine(laidOut);
        StartService();
        Button(0).show(Event(1, "evt_icon_lunch"));
        Button(1).show(Event(2, "evt_icon_gift"));
        Run(1);
        const Vec2 first = Button(0).GetNode().WorldPosition();
        // Shown, the button stands in the column at the screen's left edge.
        EXPECT_GT(first.x, 0);
        EXPECT_LT(first.x, 84);

        Button(0).hide();
        Run(0.1);
        EXPECT_TRUE(Button(0).IsHiding());
        // Hiding also drops the event, so a hidden button offers nothing to open.
        EXPECT_EQ(Button(0).Event(), nullptr);
        EXPECT_FALSE(Button(0).GetNode().ActiveInHierarchy());
        EXPECT_FLOAT_EQ(Button(0).GetNode().WorldPosition().x, JobEvtBtnSc::kParkX);
        // A laid-out column closes up over the gap.
        if (laidOut) {
            EXPECT_FLOAT_EQ(Button(1).GetNode().WorldPosition().y, first.y);
        }

        Button(0).show(Event(3, "evt_icon_award"));
        Run(0.1);
        EXPECT_FLOAT_EQ(Button(0).GetNode().WorldPosition().x, first.x);
        EXPECT_FLOAT_EQ(Button(0).GetNode().WorldPosition().y, first.y);
    }
}

}  // namespace
}  // namespace quistel
