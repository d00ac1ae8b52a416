/*
 * Checks who may pass from the account window into the lobby, and the two text rules of the
 * real-name form behind that decision. The gate tests write a status into the save, set the local
 * clock and press start; the loaded status and the time then lead to the lobby, the minors' notice
 * or the form. Starting must load the save and enter once, however often it is asked. The last two
 * tests call RealNameWin directly, one with a clock of its own to judge age and one without any
 * login.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>

#include "net/IdCardNumber.h"
#include "net/LoginScriptCommands.h"
#include "net/LoginTestSupport.h"
#include "net/RealNameWin.h"
#include "platform/Analytics.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

class LoginGateTest : public test::LoginFixture {
  protected:
    // A new guest whose save says `status`, pressing start at that local time.
    void StartWithStatus(int status, int day, int hour, int minute, bool hotSwitch = true) {
        // The order matters: signing up runs the check-in, which sets HotSwitch, so the wanted
        // value is put in afterwards. Status and time must both be set before the tap, because the
        // gate reads them after it.
        NewGuestToAccountWindow();
        auto& save = KeyValueFile::Default();
        save.Set("RealNameStatus", status);
        ASSERT_TRUE(save.StoreCache());
        SetLocalTime(2025, 6, day, hour, minute);
        OtherDataManager::Instance().HotSwitch = hotSwitch;
        ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
        Settle();
    }

    // Counts lines of the analytics file that hold the quoted name, so a longer event name
    // starting the same way is not counted. A file that cannot be opened gives 0.
    int OpenGameEvents() const {
        std::ifstream in(Analytics::File());
        std::string line;
        int count = 0;
        while (std::getline(in, line))
            if (line.find("\"OpenGame\"") != std::string::npos) ++count;
        return count;
    }
};

enum class Outcome { Enters, MinorsNotice, RealNameForm };

TEST_F(LoginGateTest, AdultsEnterMinorsOnlyOnFridayToSundayEveningsAndTheUnverifiedVerify) {
    struct Case {
        const char* name;
        bool hotSwitch;
        int status;
        int day;  // June 2025: 13 Friday, 14 Saturday, 15 Sunday, 16 Monday
        int hour;
        int minute;
        Outcome outcome;
    };
    // The allowed hour includes its start and excludes its end: 20:00 and 20:59 enter, 19:59 and
    // 21:00 do not. Monday 20:30 has the right hour on the wrong day. An unknown status such as 5
    // counts as unverified, so it leads to the form and never into the game.
    const Case cases[] = {
        // The version under review hides ways of logging in, never the minors' rules.
        {"review version, unverified", false, 0, 16, 10, 0, Outcome::RealNameForm},
        {"review version, minor at the wrong hour", false, 2, 16, 10, 0, Outcome::MinorsNotice},
        {"review version, adult", false, 1, 16, 10, 0, Outcome::Enters},
        {"adult on a Monday morning", true, 1, 16, 10, 0, Outcome::Enters},
        {"minor, Friday 20:00", true, 2, 13, 20, 0, Outcome::Enters},
        {"minor, Saturday 20:30", true, 2, 14, 20, 30, Outcome::Enters},
        {"minor, Sunday 20:59", true, 2, 15, 20, 59, Outcome::Enters},
        {"minor, Friday 19:59", true, 2, 13, 19, 59, Outcome::MinorsNotice},
        {"minor, Saturday 21:00", true, 2, 14, 21, 0, Outcome::MinorsNotice},
        {"minor, Monday 20:30", true, 2, 16, 20, 30, Outcome::MinorsNotice},
        {"unverified", true, 0, 14, 20, 30, Outcome::RealNameForm},
        {"a status the game never writes", true, 5, 14, 20, 30, Outcome::RealNameForm},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScopedLogCapture log;
        StartWithStatus(c.status, c.day, c.hour, c.minute, c.hotSwitch);
        // Each of the three is compared in both directions, so a case also fails when a second
        // window opens beside the expected one.
        EXPECT_EQ(Entered(), c.outcome == Outcome::Enters) << OpenWindows();
        EXPECT_EQ(IsOpen(WindowType::TipsWindow), c.outcome == Outcome::MinorsNotice);
        EXPECT_EQ(IsOpen(WindowType::RealNameWin), c.outcome == Outcome::RealNameForm);
        if (c.outcome == Outcome::Enters) {
            EXPECT_FALSE(IsOpen(WindowType::LoginUIWin));
            EXPECT_TRUE(log.Contains("realenter: 3"));
            // The login type is remembered only on entry. A player held at the gate has not
            // finished logging in, so the key must still be missing there.
            EXPECT_EQ(Preferences::Get().GetInt(LoginUIWin::LAST_LOGIN_TYPE_LB, -1), 3);
            EXPECT_EQ(OpenGameEvents(), 1);
        } else {
            EXPECT_TRUE(IsOpen(WindowType::LoginUIWin));
            EXPECT_FALSE(Preferences::Get().HasKey(LoginUIWin::LAST_LOGIN_TYPE_LB));
            // The log carries the status as read from the save, so the unknown value appears as 5
            // and is not turned into 0.
            EXPECT_TRUE(log.Contains("实名认证：" + std::to_string(c.status)));
        }
    }
}

TEST_F(LoginGateTest, TheMinorsNoticeLeadsBackToTheAccountWindow) {
    // Monday at 20:30: the hour would be fine, but the day is not.
    StartWithStatus(2, 16, 20, 30);
    ASSERT_TRUE(IsOpen(WindowType::TipsWindow));
    EXPECT_EQ(TextOf(WindowType::TipsWindow, "Panel/Title"), "提示");
    EXPECT_EQ(TextOf(WindowType::TipsWindow, "Panel/Msg"),
              "仅允许未成年人在周五、周六、周日的 20:00 至 21:00 进行游戏。");
    ASSERT_TRUE(Tap(WindowType::TipsWindow, "Panel/EnterBtn"));
    Run(0.7);
    EXPECT_FALSE(IsOpen(WindowType::TipsWindow));
    EXPECT_TRUE(IsOpen(WindowType::EnterGameWin));
    // Starting again at an allowed hour runs the gate on the models already loaded.
    SetLocalTime(2025, 6, 14, 20, 30);
    ScopedLogCapture log;
    ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
    Settle();
    EXPECT_TRUE(Entered());
    // The version comparison belongs to loading the save, so its absence shows that the second
    // start used the loaded models.
    EXPECT_FALSE(log.Contains("/get-arch-v : 200")) << "the save is not loaded a second time";
}

TEST_F(LoginGateTest, TheMinorsRulesPromiseOnlyTheHoursTheGateKeeps) {
    // National Day 2025 is a Wednesday: a public holiday, but not an evening the gate opens.
    NewGuestToAccountWindow();
    auto& save = KeyValueFile::Default();
    save.Set("RealNameStatus", 2);
    ASSERT_TRUE(save.StoreCache());
    // Wednesday at 20:30 is within the hour, so only the day can hold the player back.
    SetLocalTime(2025, 10, 1, 20, 30);
    ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
    Settle();
    ASSERT_TRUE(IsOpen(WindowType::TipsWindow)) << OpenWindows();
    EXPECT_FALSE(Entered());
    EXPECT_EQ(TextOf(WindowType::TipsWindow, "Panel/Msg"),
              "仅允许未成年人在周五、周六、周日的 20:00 至 21:00 进行游戏。");
    // The real-name form tells the same rule before anyone is held by it.
    WindowManager::Instance().OpenWindow(WindowType::RealNameWin);
    const std::string form = TextOf(WindowType::RealNameWin, "Panel/Msg");
    EXPECT_NE(form.find("周五、周六、周日的 20:00 至 21:00"), std::string::npos) << form;
    // The form must not mention holidays, because the gate makes no exception for them.
    EXPECT_EQ(form.find("节假日"), std::string::npos) << form;
}

TEST_F(LoginGateTest, ADoubleTapOnStartLoadsTheSaveAndSetsUpTheLobbyOnce) {
    NewGuestToAccountWindow();
    auto& save = KeyValueFile::Default();
    save.Set("RealNameStatus", 1);
    ASSERT_TRUE(save.StoreCache());
    // Holds the first load open, so the second click and the direct call below both arrive while
    // it is still running.
    Faults().SetDelay("get-arch-v", 300);
    ScopedLogCapture log;
    Button* start = ButtonOf(WindowType::EnterGameWin, "Panel/StartBtn");
    ASSERT_NE(start, nullptr);
    // Both taps land before the frame ends, as a quick double tap does.
    start->Click();
    start->Click();
    // A second start from anywhere while the save is loading changes nothing either.
    ASSERT_NE(LoginUIWin::Ins, nullptr);
    LoginUIWin::Ins->EnterGame();
    Settle();
    ASSERT_TRUE(Entered());
    // Once the player is in, the later steps are called again by hand, as a late callback might
    // do. None of them may enter, set up the models or report the event a second time.
    LoginUIWin* login = WindowManager::Instance().GetWindow<LoginUIWin>(WindowType::LoginUIWin);
    login->afterLoad();
    login->realEnter();
    Manager()->AfterLogin();
    Settle();
    // These totals cover the two clicks, the direct EnterGame call and the repeated steps
    // together, so one extra run of any of them shows.
    EXPECT_EQ(CountOf(log, "/get-arch-v : 200"), 1);
    EXPECT_EQ(CountOf(log, "realenter: 3"), 1);
    EXPECT_FALSE(log.Contains("InitData 只能调用一次"));
    EXPECT_EQ(OpenGameEvents(), 1);
}

TEST(LoginIdCardTest, AdulthoodIsTheEighteenthBirthdayOnTheLocalCalendar) {
    test::TestEnvironment env;
    struct Case {
        const char* name;
        std::string number;
        int year, month, day;  // today
        bool adult;
    };
    // X stands for the check value 10, so only some numbers for a given birth date end in it. An
    // empty result would mean that none was found, and back() on an empty string is undefined,
    // hence the check first.
    std::string withX = test::NumberEndingInX(1990, 3, 7);
    ASSERT_FALSE(withX.empty());
    std::string lowerX = withX;
    lowerX.back() = 'x';
    std::string badCheck = MakeIdCardNumber(1990, 3, 7);
    // Puts 0 in place of any other character and 1 in place of 0, so the result always differs
    // from the right check character.
    badCheck.back() = badCheck.back() == '0' ? '1' : '0';
    // Comparing years alone is not enough: born on 1 July 2007, the year difference on 16 June
    // 2025 is already 18, but the birthday is still to come. A birthday on 29 February falls on 1
    // March in 2026, which has no such day. Malformed numbers and impossible dates give false, the
    // same answer as for a minor.
    const Case cases[] = {
        {"18th birthday today", MakeIdCardNumber(2007, 6, 16), 2025, 6, 16, true},
        {"18th birthday tomorrow", MakeIdCardNumber(2007, 6, 17), 2025, 6, 16, false},
        {"18th birthday next month, same year", MakeIdCardNumber(2007, 7, 1), 2025, 6, 16, false},
        {"long an adult", MakeIdCardNumber(1990, 3, 7), 2025, 6, 16, true},
        {"check character X", withX, 2025, 6, 16, true},
        {"lower-case x", lowerX, 2025, 6, 16, true},
        {"born on 29 February, 28 February of the 18th year", MakeIdCardNumber(2008, 2, 29), 2026,
         2, 28, false},
        {"born on 29 February, 1 March of the 18th year", MakeIdCardNumber(2008, 2, 29), 2026, 3, 1,
         true},
        {"wrong check character", badCheck, 2025, 6, 16, false},
        {"17 characters", MakeIdCardNumber(1990, 3, 7).substr(0, 17), 2025, 6, 16, false},
        {"19 characters", MakeIdCardNumber(1990, 3, 7) + "1", 2025, 6, 16, false},
        {"letters", "11010519900307abcd", 2025, 6, 16, false},
        {"a day that does not exist", MakeIdCardNumber(1990, 2, 30), 2025, 6, 16, false},
        {"month 13", MakeIdCardNumber(1990, 13, 1), 2025, 6, 16, false},
        {"born in the future", MakeIdCardNumber(2030, 1, 1), 2025, 6, 16, false},
        {"empty", "", 2025, 6, 16, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Noon local time (8 hours east of UTC) on that day.
        std::tm day{};
        // The fields count years from 1900 and months from 0, so 16 June 2025 is stored as 125, 5
        // and 16.
        day.tm_year = c.year - 1900;
        day.tm_mon = c.month - 1;
        day.tm_mday = c.day;
        day.tm_hour = 12 - 8;
        // timegm reads the fields as UTC, so the result does not depend on the time zone of the
        // machine running the test.
        env.Clock().SetUnixSeconds(static_cast<std::int64_t>(timegm(&day)));
        EXPECT_EQ(RealNameWin::IsAdult(c.number), c.adult) << c.number;
    }
}

TEST(LoginIdCardTest, WhiteSpaceOfEveryKindGoesAndEverythingElseStays) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The wide and non-breaking spaces take several bytes in UTF-8 and must go as a whole, without
    // touching the bytes of the Chinese characters beside them. The byte FF is never valid UTF-8;
    // it has to pass through unchanged rather than be dropped or end the text early. Text made
    // only of white space becomes empty.
    const Case cases[] = {
        {" 1101 0519\t9003\n0712 3X ", "11010519900307123X"},
        {"张\u3000三", "张三"},
        {"\u00A0李四\u2002\u200A", "李四"},
        {"\r\v\f", ""},
        {"王\xFF五", "王\xFF五"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RealNameWin::RemoveAllWhiteSpace(c.in), c.out);
}

}  // namespace
}  // namespace quistel
