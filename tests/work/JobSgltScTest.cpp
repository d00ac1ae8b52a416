/*
 * Checks the job service's pay, promotion, events and offers for time away, through the real
 * models and save. Two clocks matter: Run steps frames, which drive the payments, while the
 * environment's clock, moved by hand, decides how long the player was away. Most tests loop over
 * rows that share one save, with ResetEngine giving a new service, so a row must set every model
 * value it depends on before StartService.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "arch/Unregister.h"
#include "engine/Engine.h"
#include "core/IPlayerBaseModel.h"
#include "house/IBuffModel.h"
#include "progress/AllSgltSc.h"
#include "progress/StrengthGOSc.h"
#include "progress/TheGameUtils.h"
#include "save/KeyValueFile.h"
#include "save/SaveDataManager.h"
#include "work/JobServiceFixture.h"
#include "work/UpdateProfessionPhotoEvent.h"

namespace quistel {
namespace {

using test::JobServiceFixture;
using Keys = std::vector<std::pair<std::string, int>>;

// Keeps the dictionary's own order, so comparisons also catch a line that moved.
Keys Entries(const JobExpDicType& dic) {
    Keys keys;
    for (const auto& [key, value] : dic) keys.emplace_back(key, value);
    return keys;
}

class JobSgltScTest : public JobServiceFixture {};

// The start job pays 86400 a day, 1 gold a second, so a payment at a rate of 3 is 3 gold. The runs
// stop just short of and just past the 1 and 4 second marks, on a starting balance of 500.
TEST_F(JobSgltScTest, AFirstRunHoldsTheStartJobAndIsPaidOneSecondInThenEveryThree) {
    auto& service = StartService();
    EXPECT_EQ(Entries(Work().JobExpDic()), (Keys{{"10001000", 0}}));
    Run(0.9);
    EXPECT_EQ(Player().GetMoney(), 500);
    Run(0.15);
    EXPECT_EQ(Player().GetMoney(), 503);
    Run(2.9);
    EXPECT_EQ(Player().GetMoney(), 503);
    Run(0.15);
    EXPECT_EQ(Player().GetMoney(), 506);
    // The start job is the whole of its line: its experience stays at its own requirement.
    EXPECT_EQ(Exp("10001000"), 0);
    EXPECT_FLOAT_EQ(service.CurrJobSalaryPerSec(), 1.0f);
}

TEST_F(JobSgltScTest, EachPaymentEarnsOnePointOfExperience) {
    Work().NowWorkID().SetValue(20011001);
    StartService();
    // 13.05 seconds take in the payments at 1, 4, 7, 10 and 13 seconds. This job earns 2 gold a
    // second, so each of the five is 6 gold.
    Run(1.05 + 3 * 4);
    EXPECT_EQ(Player().GetMoney(), 500 + 5 * 6);
    EXPECT_EQ(Entries(Work().JobExpDic()), (Keys{{"20011001", 5}}));
}

// A payment is (salary + buff) × rate / 86400 in whole gold. For 86400 + 144000 at 3 that is
// 691200 / 86400 = 8 exactly; for 50000 at 1 it is 0.57, so nothing is paid. The last row's
// product is about 4.29 million million, far beyond 32 bits, so the division must come after a
// wide multiplication.
TEST_F(JobSgltScTest, APaymentIsTheSalaryWithItsBuffPerSecondTimesTheRateTruncated) {
    struct Case {
        int salary;
        int buff;
        int rate;
        int pay;
    };
    const Case cases[] = {
        {86400, 0, 3, 3},     {86400, 86400, 3, 6}, {115200, 0, 3, 4},
        {100000, 0, 1, 1},    {50000, 0, 1, 0},     {86400, 43200, 1, 1},
        // Whole gold that per-second floats would round just below and truncate away.
        {86400, 144000, 3, 8}, {403200, 57600, 3, 16}, {554400, 194400, 3, 26},
        // The most a day's salary and its buff can hold, at the most rate the table allows.
        {INT_MAX, INT_MAX, 1000, 49710269},
    };
    auto& service = StartService();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.salary << " + " << c.buff << " × " << c.rate);
        service.JobDicById.find(10001000)->Job_Salary = c.salary;
        // The new amount replaces the old one: the third row pays 4, where the second row's 86400
        // still added in would make it 7.
        Game().GetModel<IBuffModel>()->CreateOrUpdateBuff(JobSgltSc::kSalaryBuff, c.buff, false);
        TheGameUtils::Work_Rate = c.rate;
        const int before = Player().GetMoney();
        // The first window takes the payment at 1 second, the next the one at 4, so each row sees
        // exactly one. The row's rate changes the size of that payment and not the time between
        // payments.
        Run(3);
        EXPECT_EQ(Player().GetMoney() - before, c.pay);
    }
}

// One payment adds one point before the requirement is checked, so 99 becomes 100 and promotes at
// once. The points carry over to the new key instead of starting again at 0, and the other line's
// 7 must stay untouched. On the last job the points are held at its own requirement of 200, which
// also pulls a saved 999 back down.
TEST_F(JobSgltScTest, PromotionRenamesTheLineInPlaceAndStopsAtTheLastJob) {
    struct Case {
        const char* name;
        int job;
        int exp;
        int jobAfter;
        Keys keysAfter;
        int photoEvents;
    };
    const Case cases[] = {
        {"mid-line", 20011001, 5, 20011001, {{"10001000", 7}, {"20011001", 6}}, 0},
        {"reaching exactly", 20011001, 99, 20011002, {{"10001000", 7}, {"20011002", 100}}, 1},
        {"onto the last job", 20011002, 199, 20011003, {{"10001000", 7}, {"20011003", 200}}, 1},
        {"the last job is capped", 20011003, 200, 20011003, {{"10001000", 7}, {"20011003", 200}}, 0},
        {"a save past the cap", 20011003, 999, 20011003, {{"10001000", 7}, {"20011003", 200}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        Work().NowWorkID().SetValue(c.job);
        // Emptied for each row, or the line renamed by the row before would still be there.
        Work().JobExpDic() = {};
        Work().JobExpDic().insert("10001000", 7);
        Work().JobExpDic().insert(std::to_string(c.job), c.exp);
        auto& service = StartService();
        int photos = 0;
        UnregisterList listen;
        // Listening starts after the set-up, so only events from the payment onwards are counted.
        listen.Add(Game().RegisterEvent<UpdateProfessionPhotoEvent>([&](const UpdateProfessionPhotoEvent&) { ++photos; }));
        Run(1.05);
        EXPECT_EQ(Work().NowWorkID().Value(), c.jobAfter);
        EXPECT_EQ(Entries(Work().JobExpDic()), c.keysAfter);
        EXPECT_EQ(photos, c.photoEvents);
        // The salary per second follows the new job straight away, and leaves the payment rate
        // out.
        EXPECT_FLOAT_EQ(service.CurrJobSalaryPerSec(), static_cast<float>(service.FindJob(c.jobAfter)->Job_Salary) / 86400.f);
    }
    // What was earned is on disk.
    Restart();
    // The last row ended on the last job at its cap, so that is the state to be read back.
    EXPECT_EQ(Work().NowWorkID().Value(), 20011003);
    EXPECT_EQ(Entries(Work().JobExpDic()), (Keys{{"10001000", 7}, {"20011003", 200}}));
}

// Each row starts from a save whose job and experience disagree with each other or with the table,
// then takes one payment. A lost job falls back to the start job while its old entry is kept. A
// missing entry begins at 0 and the payment makes it 1. Where the line's points sit under a
// neighbouring job, job and key are brought together at the later one, and 150 becomes 151.
TEST_F(JobSgltScTest, ABrokenJobOrExperienceRecordIsMendedWithNothingLost) {
    struct Case {
        const char* name;
        int job;
        Keys keys;
        int jobAfter;
        Keys keysAfter;
    };
    const Case cases[] = {
        {"a job the table lost", 99999999, {{"99999999", 5}}, 10001000, {{"99999999", 5}, {"10001000", 0}}},
        {"the current job has no experience", 20011002, {{"10001000", 3}}, 20011002,
         {{"10001000", 3}, {"20011002", 1}}},
        {"a next job the table lacks", 20031001, {{"20031001", 4}}, 20031001, {{"20031001", 5}}},
        // The promoted job was stored, its line's experience still under the job before.
        {"the line's experience under its last job", 20011002, {{"10001000", 3}, {"20011001", 150}}, 20011002,
         {{"10001000", 3}, {"20011002", 151}}},
        // The other way round: the experience was moved on, the job was not.
        {"the line's experience under its next job", 20011001, {{"20011002", 150}, {"10001000", 3}}, 20011002,
         {{"20011002", 151}, {"10001000", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        Work().NowWorkID().SetValue(c.job);
        Work().JobExpDic() = {};
        for (const auto& [key, value] : c.keys) Work().JobExpDic().insert(key, value);
        StartService();
        Run(1.05);
        // A missing next job leaves the player where they are, still earning points: 4 becomes 5.
        EXPECT_EQ(Work().NowWorkID().Value(), c.jobAfter);
        EXPECT_EQ(Entries(Work().JobExpDic()), c.keysAfter);
    }
}

TEST_F(JobSgltScTest, EventsAreDrawnEveryFewTicksWithinTheirLimits) {
    struct Case {
        const char* name;
        int level;
        int dailyShown;
        std::vector<int> after1Tick;
        std::vector<int> after2Ticks;
    };
    const Case cases[] = {
        {"drawn on the second tick", 1, 0, {0, 0, 0}, {1, 0, 0}},
        {"below the opening level", 0, 0, {0, 0, 0}, {0, 0, 0}},
        {"the day's showings used up", 1, 10, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        Player().SetLevel(c.level);
        Work().JobEvtShowed().clear();
        Work().DailyJobEvtTimes().SetValue(c.dailyShown);
        // A recent exit keeps the start from counting as a new day, which would put the showings
        // back to 0 and let the third row draw an event.
        Player().SetLastTime(std::to_string(env_.Clock().UnixSeconds() - 60));
        StartService();
        Run(1.05);
        EXPECT_EQ(Buttons(), c.after1Tick);
        // Reaches the second payment, at 4 seconds, where the draw falls due.
        Run(3);
        EXPECT_EQ(Buttons(), c.after2Ticks);
        std::vector<int> offered;
        // The saved list holds only real events, so the zeros of empty buttons are dropped before
        // comparing.
        for (int id : c.after2Ticks)
            if (id != 0) offered.push_back(id);
        EXPECT_EQ(Work().JobEvtShowed(), offered);
    }
}

TEST_F(JobSgltScTest, AUniqueEventIsUsedUpOnlyWhenItReachesTheScreen) {
    // More allowed by the table than the book has buttons, all three taken.
    TheGameUtils::Max_Event_Limit = 10;
    // This job draws the unique event 2, which is not among the three already offered.
    Work().NowWorkID().SetValue(20011001);
    Work().JobEvtShowed() = {1, 3, 4};
    auto& service = StartService();
    EXPECT_EQ(Buttons(), (std::vector<int>{1, 3, 4}));
    // Ten payments bring several draws, yet with no free button the event is neither listed nor
    // marked as used.
    Run(30);
    EXPECT_EQ(Work().JobEvtShowed(), (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(Work().UniqueEvtIds().empty());

    // The argument is an event's id and not a button's position: event 3 sits on the middle
    // button.
    service.CloseEvt(3);
    EXPECT_EQ(Buttons(), (std::vector<int>{1, 0, 4}));
    // Two more payments hold one draw. The event takes the gap in the middle of the buttons but
    // goes to the end of the saved list.
    Run(6);
    EXPECT_EQ(Buttons(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(Work().JobEvtShowed(), (std::vector<int>{1, 4, 2}));
    EXPECT_EQ(Work().UniqueEvtIds(), (std::vector<int>{2}));

    // Handled, it never comes back.
    service.CloseEvt(2);
    Run(60);
    EXPECT_EQ(Buttons(), (std::vector<int>{1, 0, 4}));
    EXPECT_EQ(Work().UniqueEvtIds(), (std::vector<int>{2}));
}

TEST_F(JobSgltScTest, EventsBeyondTheButtonsWaitForOneAndNoneIsLost) {
    // A save from a run that offered more than the book holds: the fourth, unique, waits.
    Work().JobEvtShowed() = {1, 3, 4, 5};
    auto& service = StartService();
    EXPECT_EQ(Buttons(), (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(Work().UniqueEvtIds().empty());
    Run(30);
    EXPECT_EQ(Work().JobEvtShowed(), (std::vector<int>{1, 3, 4, 5}));

    // No frame runs between the closing and the checks: the waiting event takes the freed button
    // at once, without a draw, and only then counts as used.
    service.CloseEvt(1);
    EXPECT_EQ(Buttons(), (std::vector<int>{5, 3, 4}));
    EXPECT_EQ(Work().JobEvtShowed(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(Work().UniqueEvtIds(), (std::vector<int>{5}));
}

// On the same day the two restored events are added to the 5 already counted, giving 7. After a
// day change the count ends at 0, though both events still come back.
TEST_F(JobSgltScTest, EventsStillOfferedComeBackAfterARestartAndCountForTheDay) {
    struct Case {
        const char* name;
        bool dayChanged;
        int dailyAfter;
    };
    const Case cases[] = {{"the same day", false, 5 + 2}, {"a new day", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        Work().JobEvtShowed() = {3, 1};
        Work().DailyJobEvtTimes().SetValue(5);
        const std::int64_t now = env_.Clock().UnixSeconds();
        // Two full days make the date differ whatever the time of day.
        Player().SetLastTime(std::to_string(c.dayChanged ? now - 2 * 86400 : now - 60));
        StartService();
        EXPECT_EQ(Buttons(), (std::vector<int>{3, 1, 0}));
        EXPECT_EQ(Work().DailyJobEvtTimes().Value(), c.dailyAfter);
    }
}

// Both sources are covered: the saved list names event 9, and the current job draws an event with
// no record. Neither may fill a button or stop the pay.
TEST_F(JobSgltScTest, AnEventWithNoRecordIsNeverOffered) {
    Work().NowWorkID().SetValue(20021001);
    Work().JobEvtShowed() = {9};
    StartService();
    Run(30);
    EXPECT_EQ(Buttons(), (std::vector<int>{0, 0, 0}));
    // Payments at 1, 4 and so on up to 28 seconds make ten, of 3 gold each.
    EXPECT_EQ(Player().GetMoney(), 500 + 10 * 3);
}

TEST_F(JobSgltScTest, NoBookMeansNoEventsButThePayGoesOn) {
    // Must come before the service starts, since this listener is what hands it the panel.
    EventManager::RemoveListener(Constant::EventName::GetBookTrans, onBook_);
    auto& service = StartService();
    Run(30);
    EXPECT_TRUE(service.evtBtnList.empty());
    EXPECT_TRUE(Work().JobEvtShowed().empty());
    EXPECT_EQ(Player().GetMoney(), 500 + 10 * 3);
}

// Up to and including 600 seconds nothing is offered; from 601 the whole gap counts, not just the
// part above 600. The gap is cut at 28800 seconds, so twenty hours and thirty years offer the
// same. A negative gap offers 0.
TEST_F(JobSgltScTest, TheOfflineOfferIsTheGapClampedToTheOneCap) {
    struct Case {
        const char* name;
        int job;
        std::optional<std::int64_t> away;  // nothing: no exit time
        int offer;
    };
    const std::int64_t year = 365 * 86400;
    const Case cases[] = {
        {"first run", 10001000, std::nullopt, 0},
        {"600 s exactly", 10001000, 600, 0},
        {"601 s", 10001000, 601, 601},
        {"two hours", 10001000, 7200, 7200},
        {"two hours at twice the salary", 20011001, 7200, 14400},
        {"twenty hours", 10001000, 20 * 3600, 28800},
        {"an exit time from the future", 10001000, -3600, 0},
        {"years forward", 10001000, 30 * year, 28800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        Work().NowWorkID().SetValue(c.job);
        LeftAgo(c.away);
        auto& service = StartService();
        Run(0.1);
        EXPECT_EQ(service.LastOfflineOffer, c.offer);
        // The same row goes through the static calculation, which must agree with what the started
        // service offered; no exit time is passed as 0.
        EXPECT_EQ(JobSgltSc::OfflineOffer(service.FindJob(c.job)->Job_Salary, c.away.value_or(0)), c.offer);
    }
    EXPECT_EQ(JobSgltSc::OfflineCapSeconds() / TheGameUtils::HourToSec, 8);
}

// The offer is salary × seconds / 86400 in whole gold: 403200 × 771 / 86400 is exactly 3598, which
// rounding on the way could turn into 3597. At INT_MAX the cap leaves a third of a day's salary,
// 715827882, and a hundred years away gives no more.
TEST_F(JobSgltScTest, TheOfflineOfferIsTheExactGoldOfTheTimeAway) {
    struct Case {
        int salary;
        std::int64_t away;
        std::int64_t offer;
    };
    const Case cases[] = {
        {403200, 771, 3598},
        {180000, 14400, 30000},
        {216000, 7200, 18000},
        {INT_MAX, 28800, 715827882},
        {INT_MAX, std::int64_t{100} * 365 * 86400, 715827882},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.salary << " a day, " << c.away << " s away");
        EXPECT_EQ(JobSgltSc::OfflineOffer(c.salary, c.away), c.offer);
    }
}

TEST_F(JobSgltScTest, APauseEarnsNothingAndItsReturnIsOfferedOnce) {
    struct Case {
        const char* name;
        double away;
        int offer;
    };
    const Case cases[] = {
        {"a short pause", 300, 0},
        {"two hours", 7200, 7200},
        {"twenty hours", 20 * 3600, 28800},
        {"the clock set back", -7200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        auto& service = StartService();
        Run(1.05);
        const int gold = Player().GetMoney();
        const int exp = Exp("10001000");
        Engine::Get().NotifyPause(true);
        env_.Clock().Advance(c.away);
        // A minute of frames passes while paused, and must bring neither gold nor experience. It
        // adds nothing to the offer either, as two hours still give exactly 7200.
        Run(60);
        EXPECT_EQ(Player().GetMoney(), gold);
        EXPECT_EQ(Exp("10001000"), exp);
        Engine::Get().NotifyPause(false);
        Run(0.1);
        EXPECT_EQ(service.LastOfflineOffer, c.offer);
        // A second return with no pause before it offers nothing more.
        service.LastOfflineOffer = 0;
        // The field was cleared first because it would otherwise still show the first return's
        // offer.
        Engine::Get().NotifyPause(false);
        Run(0.1);
        EXPECT_EQ(service.LastOfflineOffer, 0);
        Run(3);
        // One ordinary payment of 3 and nothing else: an offer is not gold until it is taken.
        EXPECT_EQ(Player().GetMoney(), gold + 3);
    }
}

// The time away, once measured, reaches the disk at once: a kill right after the offer (no
// orderly exit, no save of the period since) does not offer the same time again.
TEST_F(JobSgltScTest, TimeAwayOnceOfferedIsNotOfferedAgainAfterAKill) {
    struct Case {
        const char* name;
        int awayBeforeStart;
        int pause;
    };
    const Case cases[] = {
        {"a start after two hours", 7200, 0},
        {"a return after two hours", 0, 7200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        ResetEngine();
        Player().SetLastTime(std::to_string(env_.Clock().UnixSeconds() - c.awayBeforeStart));
        // Puts the old exit time on disk, so the later start finds it again unless the offer has
        // replaced it there.
        ASSERT_TRUE(KeyValueFile::Default().StoreCache());
        SaveDataManager::Instance();
        auto& service = StartService();
        Run(0.1);
        if (c.pause > 0) {
            Engine::Get().NotifyPause(true);
            env_.Clock().Advance(c.pause);
            Engine::Get().NotifyPause(false);
            Run(0.1);
        }
        EXPECT_EQ(service.LastOfflineOffer, 7200);
        Run(0.1);

        // The engine goes without a pause notice or a store by the test, which stands for the
        // kill.
        Engine::Reset();
        Boot();
        ResetEngine();
        env_.Clock().Advance(1000);
        auto& again = StartService();
        Run(0.1);
        // Had the first offer left no record, the gap would be 7200 + 1000 = 8200 seconds.
        EXPECT_EQ(again.LastOfflineOffer, 1000);
    }
}

// At a start the job service, stamina and the day change all read the last exit; the offer's
// record reaches the disk only after every one of them has, and a kill after it neither takes
// their gap away nor gives it to them twice.
TEST_F(JobSgltScTest, TheRecordOfAStartOfferLeavesStaminaAndTheDayChangeTheirGap) {
    // Two days at one point per 300 seconds give 576, below the maximum of 1000, so the maximum
    // cannot hide a gap counted twice.
    TheGameUtils::Max_Vitality = 1000;
    TheGameUtils::Vitality_Recover_Rate = 300;
    const std::int64_t twoDays = 2 * 86400;
    LeftAgo(twoDays);
    Player().SetStrength(0);
    Player().SetStrenCountTime(0);
    // Both daily counters start above 0, so that the day change's reset can be seen.
    Game().GetModel<IPlayerBaseModel>()->DailyBuyStrenTimes().SetValue(3);
    Work().DailyJobEvtTimes().SetValue(5);
    ASSERT_TRUE(KeyValueFile::Default().StoreCache());
    // In the lobby's order: the job service and the second clock start on the next frame,
    // stamina at once.
    SaveDataManager::Instance();
    auto& service = JobSgltSc::Instance();
    AllSgltSc::Instance();
    StrengthGOSc::Instance().initOnce();
    Run(0.1);
    // The start job earns 1 gold a second, so its capped offer in gold equals the cap in seconds.
    EXPECT_EQ(service.LastOfflineOffer, JobSgltSc::OfflineCapSeconds());

    Engine::Reset();
    Boot();
    ResetEngine();
    // Checked before any service starts again: these values come from the save, so the first
    // start's day change and stamina had reached it too.
    EXPECT_EQ(Game().GetModel<IPlayerBaseModel>()->DailyBuyStrenTimes().Value(), 0);
    EXPECT_EQ(Work().DailyJobEvtTimes().Value(), 0);
    EXPECT_EQ(Player().GetStrength(), twoDays / 300);
    auto& again = JobSgltSc::Instance();
    StrengthGOSc::Instance().initOnce();
    Run(0.1);
    // The clock was not moved, so the second start has no gap left to offer and stamina stays at
    // 576.
    EXPECT_EQ(again.LastOfflineOffer, 0);
    EXPECT_EQ(StrengthGOSc::Instance().CurrStrenNum, twoDays / 300);
}

}  // namespace
}  // namespace quistel
