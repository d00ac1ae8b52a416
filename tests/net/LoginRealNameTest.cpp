/*
 * Drives the real-name form inside a running lobby scene with a local game server behind it. A
 * test reaches the form with ToTheForm, sets any fault on the server before submitting, since the
 * request leaves with that tap, then reads the outcome from the banners, the submit button, the
 * log and the status (0 not verified, 1 adult, 2 minor). Two kinds of time are in play: server
 * answers and their delays take real time, awaited with WaitIdle, while button pauses and banners
 * move only with Run or Step.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/IPlayerBaseModel.h"
#include "core/IStorage.h"
#include "net/LoginScriptCommands.h"
#include "net/LoginTestSupport.h"
#include "net/RealNameWin.h"

namespace quistel {
namespace {

constexpr const char* kRefused = "姓名与身份证号不一致\n请检查后重新填写";

class LoginRealNameTest : public test::LoginFixture {
  protected:
    // A new guest at the real-name form on Monday 16 June 2025, 10:00.
    void ToTheForm() {
        NewGuestToAccountWindow();
        // The date is fixed before the tap because the born-after-today case and the minor's gate
        // both depend on it.
        SetLocalTime(2025, 6, 16, 10, 0);
        ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
        Settle();
        ASSERT_TRUE(IsOpen(WindowType::RealNameWin)) << OpenWindows();
        // Three seconds of game time let the guest login's banner go away, so a test that compares
        // the whole banner list sees only its own.
        Run(3);
    }
    // The result is dereferenced unchecked, so call this only after ToTheForm has succeeded.
    static RealNameWin& Form() {
        return *WindowManager::Instance().GetWindow<RealNameWin>(WindowType::RealNameWin);
    }
    static int Status() { return TheGameUtils::PBM->RealNameStatus().Value(); }
};

TEST_F(LoginRealNameTest, AFormThatCannotBeRightSaysWhatIsWrongBeforeAnythingIsSent) {
    ToTheForm();
    const std::string good = MakeIdCardNumber(1990, 3, 7);
    std::string badCheck = good;
    // One character is made wrong for certain: '0' replaces any other check character, and '1' is
    // used when the right one is already '0'.
    badCheck.back() = badCheck.back() == '0' ? '1' : '0';
    struct Case {
        const char* name;
        std::string holder;
        std::string number;
        const char* banner;
    };
    const Case cases[] = {
        {"blank name", " \u3000 ", good, "请填写姓名"},
        {"blank number", "张三", "   ", "请填写身份证号"},
        {"too short", "张三", good.substr(0, 16), "身份证号应为18位\n请检查是否漏填或多填"},
        {"a letter inside", "张三", good.substr(0, 8) + "A" + good.substr(9),
         "身份证号只能是数字\n最后一位可以是X"},
        {"wrong check character", "张三", badCheck, "身份证号的校验码不对\n请检查是否输错"},
        {"no such day", "张三", MakeIdCardNumber(1990, 2, 30),
         "身份证号里的出生日期不对\n请检查后重新填写"},
        {"born after today", "张三", MakeIdCardNumber(2026, 1, 1),
         "身份证号里的出生日期不对\n请检查后重新填写"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        SubmitRealName(c.holder, c.number);
        Settle();
        // The whole list is compared, so a second banner for the same mistake would fail as well.
        EXPECT_EQ(BannerTexts(), std::vector<std::string>{c.banner});
        EXPECT_FALSE(log.Contains("/cid-check : 200"));
        EXPECT_TRUE(IsOpen(WindowType::RealNameWin));
        EXPECT_TRUE(ButtonOf(WindowType::RealNameWin, "Panel/SubmitBtn")->interactable);
        EXPECT_EQ(Status(), 0);
        // Lets this case's banner disappear before the next case compares the list.
        Run(3);
    }
}

TEST_F(LoginRealNameTest, AVerifiedAdultEntersAndTheNumberGoesOutCleanedAndNeverInTheLog) {
    ToTheForm();
    const std::string number = test::NumberEndingInX(1990, 3, 7);
    // The helper returns an empty string when no serial gives an 'X', and the substr calls below
    // need all 18 characters.
    ASSERT_FALSE(number.empty());
    // Splits the number into 6, 8 and 4 characters with a plain and an ideographic space between
    // them, as in "110105 19900307" and then the last four.
    std::string typed =
        number.substr(0, 6) + " " + number.substr(6, 8) + "\u3000" + number.substr(14);
    // The small x must come back as the capital X that `number` ends in.
    typed.back() = 'x';
    // Half a real second keeps the request in flight while the cleaned form and the disabled
    // button are looked at.
    Faults().SetDelay("cid-check", 500);
    ScopedLogCapture log;
    SubmitRealName(" 张 三 ", typed);
    // While the check is under way the request holds the cleaned form.
    EXPECT_EQ(Form().tempIdCard.id(), number);
    EXPECT_EQ(Form().tempIdCard.name(), "张三");
    EXPECT_FALSE(ButtonOf(WindowType::RealNameWin, "Panel/SubmitBtn")->interactable);
    Settle();
    EXPECT_TRUE(log.Contains("RCode code: 1"));
    EXPECT_TRUE(Entered()) << OpenWindows();
    EXPECT_EQ(Status(), 1);
    EXPECT_EQ(QuistelGame::Interface().GetUtility<IStorage>()->Load<int>("RealNameStatus", 0), 1);
    // Characters 6 to 13 are the birth date, 19900307. The typed spaces fall just outside that
    // piece, so the search finds the number whether it was logged as typed or cleaned.
    for (const auto& line : log.Texts()) {
        EXPECT_EQ(line.find(number.substr(6, 8)), std::string::npos) << line;
        EXPECT_EQ(line.find("张三"), std::string::npos) << line;
    }
}

TEST_F(LoginRealNameTest, ANumberTypedInFullWidthFormsIsReadAsItsDigits) {
    ToTheForm();
    const std::string number = test::NumberEndingInX(1990, 3, 7);
    ASSERT_FALSE(number.empty());
    // What an input method in full-width mode gives for the same keys.
    const char* const kFullWidth[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string typed;
    // The first 17 characters are digits, so c - '0' stays within 0 to 9. The closing 'X' would
    // index past the table and is added by hand below.
    for (char c : number.substr(0, 17)) typed += kFullWidth[c - '0'];
    typed += "ｘ";
    Faults().SetDelay("cid-check", 500);
    SubmitRealName("张三", typed);
    EXPECT_EQ(Form().tempIdCard.id(), number);
    Settle();
    EXPECT_TRUE(Entered()) << OpenWindows();
    EXPECT_EQ(Status(), 1);
}

TEST_F(LoginRealNameTest, AVerifiedMinorMeetsTheGateOnAMonday) {
    ToTheForm();
    // Born on 11 June 2015, this player is ten on the test's date.
    SubmitRealName("小明", MakeIdCardNumber(2015, 6, 11));
    Settle();
    EXPECT_EQ(Status(), 2);
    EXPECT_FALSE(Entered());
    EXPECT_TRUE(IsOpen(WindowType::TipsWindow));
    EXPECT_FALSE(IsOpen(WindowType::RealNameWin));
}

TEST_F(LoginRealNameTest, ARefusedCheckKeepsTheFormAndTheButtonRestsTwoSeconds) {
    ToTheForm();
    Faults().SetCode("cid-check", 0);
    SubmitRealName("张三", MakeIdCardNumber(1990, 3, 7));
    // Settle would add 0.7 seconds of game time of its own and blur the two-second pause. Here the
    // button is checked after about 1 second and again after about 2.1.
    ASSERT_TRUE(HTTPController::Get().WaitIdle(10));
    Run(1);
    EXPECT_TRUE(HasBanner(kRefused));
    // The refusal reads as a notice, in the normal look.
    for (auto* banner : CommonUI::Banners()) {
        // HasBanner above has already shown that at least one banner gets past this line.
        if (banner->Message() != kRefused) continue;
        EXPECT_EQ(banner->Kind(), BannerKind::Notice);
    }
    EXPECT_TRUE(IsOpen(WindowType::RealNameWin));
    EXPECT_FALSE(ButtonOf(WindowType::RealNameWin, "Panel/SubmitBtn")->interactable);
    Run(1.1);
    EXPECT_TRUE(ButtonOf(WindowType::RealNameWin, "Panel/SubmitBtn")->interactable);
    EXPECT_EQ(Status(), 0);
}

TEST_F(LoginRealNameTest, ARefusalSlowerThanTheButtonsPauseStillGivesTheButtonBack) {
    ToTheForm();
    Faults().SetCode("cid-check", 0);
    Faults().SetDelay("cid-check", 1000);
    SubmitRealName("张三", MakeIdCardNumber(1990, 3, 7));
    // Game time runs past the pause while the answer is still a real second away.
    Run(2.2);
    // The two-second pause is over by now, so only the unanswered request can still hold the
    // button.
    EXPECT_FALSE(ButtonOf(WindowType::RealNameWin, "Panel/SubmitBtn")->interactable);
    ASSERT_TRUE(HTTPController::Get().WaitIdle(10));
    // One frame is enough: the answer is acted on in it, and no further pause is added.
    Engine::Get().Step(kFrame);
    EXPECT_TRUE(HasBanner(kRefused));
    EXPECT_TRUE(ButtonOf(WindowType::RealNameWin, "Panel/SubmitBtn")->interactable);
}

TEST_F(LoginRealNameTest, ACheckRefusedAsTooFrequentAsksToTryLater) {
    ToTheForm();
    Faults().SetCode("cid-check", 25);
    SubmitRealName("张三", MakeIdCardNumber(1990, 3, 7));
    ASSERT_TRUE(HTTPController::Get().WaitIdle(10));
    Run(1);
    EXPECT_TRUE(HasBanner("请稍后再试"));
    // Guards against the general refusal being shown beside the text for code 25.
    EXPECT_FALSE(HasBanner(kRefused));
    EXPECT_TRUE(IsOpen(WindowType::RealNameWin));
}

TEST_F(LoginRealNameTest, ACheckWithoutAnAnswerSaysSoAndTheButtonWorksAtOnce) {
    ToTheForm();
    Faults().SetDrop("cid-check");
    SubmitRealName("张三", MakeIdCardNumber(1990, 3, 7));
    ASSERT_TRUE(HTTPController::Get().WaitIdle(10));
    // A single frame has passed, so the two-second rest after a refusal must not apply when no
    // answer came.
    Engine::Get().Step(kFrame);
    EXPECT_TRUE(HasBanner("实名认证没有完成，请稍后再试"));
    EXPECT_TRUE(ButtonOf(WindowType::RealNameWin, "Panel/SubmitBtn")->interactable);
    EXPECT_FALSE(Form().IsChecking());
    EXPECT_TRUE(IsOpen(WindowType::RealNameWin));
    // The next try goes through.
    Faults().Clear();
    // Tapped without typing again, so the form must have kept the name and the number.
    ASSERT_TRUE(Tap(WindowType::RealNameWin, "Panel/SubmitBtn"));
    Settle();
    EXPECT_TRUE(Entered());
}

TEST_F(LoginRealNameTest, ADoubleTapOnSubmitChecksAndEntersOnce) {
    ToTheForm();
    Type(WindowType::RealNameWin, "Panel/NameInput", "张三");
    Type(WindowType::RealNameWin, "Panel/IdInput", MakeIdCardNumber(1990, 3, 7));
    Faults().SetDelay("cid-check", 200);
    ScopedLogCapture log;
    Button* submit = ButtonOf(WindowType::RealNameWin, "Panel/SubmitBtn");
    // Click is called directly because Tap also steps a frame; both clicks must land while the
    // first request is still waiting on its 200 ms delay.
    submit->Click();
    // Even a button that took the second tap must not send the form again.
    submit->interactable = true;
    submit->Click();
    Settle();
    EXPECT_EQ(CountOf(log, "/cid-check : 200"), 1);
    EXPECT_EQ(CountOf(log, "realenter: 3"), 1);
    EXPECT_TRUE(Entered());
}

TEST_F(LoginRealNameTest, BackLeavesTheFormForTheLoginWayAndALateAnswerIsIgnored) {
    ToTheForm();
    Faults().SetDelay("cid-check", 300);
    SubmitRealName("张三", MakeIdCardNumber(1990, 3, 7));
    ASSERT_TRUE(Tap(WindowType::RealNameWin, "Panel/BackBtn"));
    EXPECT_FALSE(IsOpen(WindowType::RealNameWin));
    // Waits for the late answer, which would have verified this adult; status 0 and no entry show
    // that it was dropped.
    Settle();
    EXPECT_TRUE(IsOpen(WindowType::ChooseWayWin));
    EXPECT_FALSE(Entered());
    EXPECT_EQ(Status(), 0);
}

}  // namespace
}  // namespace quistel
