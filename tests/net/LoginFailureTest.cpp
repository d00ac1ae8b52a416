/*
 * Makes single server calls of the login fail or stall through Faults() and checks what the player
 * sees and what state remains. A failure is set just before the step that sends the call, so the
 * steps ahead of it run normally. Failed registration must leave no account behind and allow
 * another try, while a failed check-in must not stop the login. The last fixture covers a version
 * under review, which still has to pass the real-name gate.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/LoginTestSupport.h"

namespace quistel {
namespace {

class LoginFailureTest : public test::LoginFixture {};

TEST_F(LoginFailureTest, AFailedGuestRegistrationSaysWhatHappenedAndOffersTheLoginWayAgain) {
    enum class Mode { Status500, Drop, Garbage, Code6, TryLater };
    struct Case {
        const char* name;
        Mode mode;
        const char* banner;
    };
    // An error status and a missing answer share one banner, since both mean the server is
    // unavailable. Code 6 has no text of its own and is shown as a number, while code 25 has its
    // own message.
    const Case cases[] = {
        {"status 500", Mode::Status500, "注册失败：服务器暂时不可用"},
        {"no answer", Mode::Drop, "注册失败：服务器暂时不可用"},
        {"garbage", Mode::Garbage, "注册失败：服务器的应答有误"},
        {"refused", Mode::Code6, "注册失败（错误码 6）"},
        {"too many registrations", Mode::TryLater, "请稍后再试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a login without an account, and the retry at the end of the case before
        // has registered one.
        TearDown();
        SetUp();
        Boot();
        ASSERT_TRUE(Tap(WindowType::JoinUsWin, "Panel/AcceptBtn"));
        Settle();
        switch (c.mode) {
            case Mode::Status500:
                Faults().SetStatus("visitor-reg", 500);
                break;
            case Mode::Drop:
                Faults().SetDrop("visitor-reg");
                break;
            case Mode::Garbage:
                Faults().SetGarbage("visitor-reg");
                break;
            case Mode::Code6:
                Faults().SetCode("visitor-reg", 6);
                break;
            case Mode::TryLater:
                Faults().SetCode("visitor-reg", 25);
                break;
        }
        ScopedLogCapture log;
        ASSERT_TRUE(Tap(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn"));
        // The choice closes at once on the tap, before any answer, so finding it open after
        // settling means that the failure brought it back.
        EXPECT_FALSE(IsOpen(WindowType::ChooseWayWin));
        Settle();
        EXPECT_TRUE(log.Contains("注册失败"));
        EXPECT_TRUE(HasBanner(c.banner)) << BannerTexts().size();
        EXPECT_TRUE(IsOpen(WindowType::ChooseWayWin)) << OpenWindows();
        // Neither memory nor the credential store may hold a half-made account, or the retry could
        // take it for an existing one.
        EXPECT_FALSE(NetworkFun::Instance().CurrRAL.has_value());
        EXPECT_FALSE(CredentialStore::Get().GetString(CredentialStore::kGuestKey).has_value());
        // Once the server is well again the same button registers.
        Faults().Clear();
        Run(3);
        ASSERT_TRUE(Tap(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn"));
        Settle();
        EXPECT_TRUE(IsOpen(WindowType::EnterGameWin)) << OpenWindows();
        EXPECT_TRUE(NetworkFun::Instance().CurrRAL.has_value());
    }
}

TEST_F(LoginFailureTest, ADoubleTapOnGuestRegistersOneAccount) {
    Boot();
    ASSERT_TRUE(Tap(WindowType::JoinUsWin, "Panel/AcceptBtn"));
    Settle();
    // The slow answer keeps the first registration outstanding while the other two attempts
    // arrive.
    Faults().SetDelay("visitor-reg", 200);
    ScopedLogCapture log;
    Button* guest = ButtonOf(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn");
    guest->Click();
    guest->Click();
    // Goes past the button, so disabling the button alone would not be enough to keep the count at
    // one.
    LoginUIWin::Ins->GuestLogin();
    Settle();
    EXPECT_EQ(CountOf(log, "/visitor-reg : 200"), 1);
    EXPECT_TRUE(IsOpen(WindowType::EnterGameWin));
}

TEST_F(LoginFailureTest, ACheckInWithoutAUsableAnswerGoesOnAsTheReleaseVersion) {
    enum class Mode { Drop, Status500, Garbage, NoReviewValue };
    for (Mode mode : {Mode::Drop, Mode::Status500, Mode::Garbage, Mode::NoReviewValue}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TearDown();
        SetUp();
        // The check-in is sent during Boot, so its failure has to be set up before that call.
        switch (mode) {
            case Mode::Drop:
                Faults().SetDrop("init");
                break;
            case Mode::Status500:
                Faults().SetStatus("init", 500);
                break;
            case Mode::Garbage:
                Faults().SetGarbage("init");
                break;
            case Mode::NoReviewValue:
                Faults().SetCode("init", 3);
                break;
        }
        // Starts from the opposite value, so finding true afterwards proves that the check-in set
        // it.
        OtherDataManager::Instance().HotSwitch = false;
        Boot();
        EXPECT_TRUE(OtherDataManager::Instance().HotSwitch);
        EXPECT_TRUE(IsOpen(WindowType::JoinUsWin)) << OpenWindows();
        // In the last mode the server did answer, only without a usable value, so there is no
        // connection trouble to report.
        EXPECT_EQ(HasBanner("暂时连不上服务器，请检查网络"), mode != Mode::NoReviewValue);
    }
}

class LoginReviewVersionTest : public test::LoginFixture {
  protected:
    // With this value the check-in turns HotSwitch off, which the test confirms before it relies
    // on it.
    std::string ReviewVersion() const override { return "100"; }
};

TEST_F(LoginReviewVersionTest, TheVersionUnderReviewStillMeetsTheRealNameGate) {
    ScopedLogCapture log;
    NewGuestToAccountWindow();
    EXPECT_FALSE(OtherDataManager::Instance().HotSwitch);
    ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
    Settle();
    EXPECT_FALSE(Entered()) << OpenWindows();
    EXPECT_TRUE(IsOpen(WindowType::RealNameWin)) << OpenWindows();
    // A new guest has no verdict yet, so the gate logs status 0 and opens the form.
    EXPECT_TRUE(log.Contains("实名认证：0"));
}

}  // namespace
}  // namespace quistel
