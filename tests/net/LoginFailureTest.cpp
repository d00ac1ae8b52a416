#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "net/LoginScriptCommands.h"
#include "net/LoginTestSupport.h"

namespace quistel {
namespace {

class LoginFailureTest : public test::LoginFixture {
  protected:
    // The save file on disk as JSON (null when there is none).
    static nlohmann::json SaveOnDisk() {
        auto raw = KeyValueFile::Default().ReadRaw();
        return raw ? nlohmann::json::parse(*raw) : nlohmann::json();
    }
    // Where a text first appears in the log, or -1.
    static long IndexOf(ScopedLogCapture& log, const std::string& text) {
        const auto lines = log.Texts();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == text) return static_cast<long>(i);
        return -1;
    }
};

TEST_F(LoginFailureTest, AFailedGuestRegistrationSaysWhatHappenedAndOffersTheLoginWayAgain) {
    enum class Mode { Status500, Drop, Garbage, Code6 };
    struct Case {
        const char* name;
        Mode mode;
        const char* banner;
    };
    const Case cases[] = {
        {"status 500", Mode::Status500, "注册失败：服务器暂时不可用"},
        {"no answer", Mode::Drop, "注册失败：服务器暂时不可用"},
        {"garbage", Mode::Garbage, "注册失败：服务器的应答有误"},
        {"refused", Mode::Code6, "注册失败（错误码 6）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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
        }
        ScopedLogCapture log;
        ASSERT_TRUE(Tap(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn"));
        EXPECT_FALSE(IsOpen(WindowType::ChooseWayWin));
        Settle();
        EXPECT_TRUE(log.Contains("注册失败"));
        EXPECT_TRUE(HasBanner(c.banner)) << BannerTexts().size();
        EXPECT_TRUE(IsOpen(WindowType::ChooseWayWin)) << OpenWindows();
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
    Faults().SetDelay("visitor-reg", 200);
    ScopedLogCapture log;
    Button* guest = ButtonOf(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn");
    guest->Click();
    guest->Click();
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
        OtherDataManager::Instance().HotSwitch = false;
        Boot();
        EXPECT_TRUE(OtherDataManager::Instance().HotSwitch);
        EXPECT_TRUE(IsOpen(WindowType::JoinUsWin)) << OpenWindows();
        EXPECT_EQ(HasBanner("暂时连不上服务器，请检查网络"), mode != Mode::NoReviewValue);
    }
}

class LoginReviewVersionTest : public test::LoginFixture {
  protected:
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
    EXPECT_TRUE(log.Contains("实名认证：0"));
}

TEST_F(LoginFailureTest, ClearingTheSaveWaitsForItsUploadThenForgetsTheAccount) {
    for (int status : {200, 500}) {
        SCOPED_TRACE(status);
        TearDown();
        SetUp();
        NewGuestToAccountWindow();
        auto& save = KeyValueFile::Default();
        save.Set("Money", 777);
        ASSERT_TRUE(save.StoreCache());
        Faults().SetDelay("save-archive", 500);
        if (status != 200) Faults().SetStatus("save-archive", status);
        ScopedLogCapture log;
        Button* exit = ButtonOf(WindowType::EnterGameWin, "Panel/ExitBtn");
        exit->Click();
        exit->Click();
        Engine::Get().Step(kFrame);
        // The upload is under way: nothing is gone yet.
        EXPECT_EQ(SaveOnDisk().value("Money", 0), 777);
        EXPECT_TRUE(CredentialStore::Get().GetString(CredentialStore::kGuestKey).has_value());
        EXPECT_FALSE(IsOpen(WindowType::ChooseWayWin));
        Settle();
        const long uploaded = IndexOf(log, fmt::format("/save-archive : {}", status));
        const long cleared = IndexOf(log, "清除本地存档");
        ASSERT_GE(uploaded, 0);
        ASSERT_GE(cleared, 0);
        EXPECT_LT(uploaded, cleared);
        EXPECT_EQ(CountOf(log, "清除本地存档"), 1);
        EXPECT_EQ(SaveOnDisk(), (nlohmann::json{{"Version", 100}}));
        EXPECT_FALSE(CredentialStore::Get().GetString(CredentialStore::kGuestKey).has_value());
        EXPECT_FALSE(NetworkFun::Instance().CurrRAL.has_value());
        EXPECT_FALSE(std::filesystem::exists(Preferences::Get().Path()) &&
                     Preferences::Get().HasKey(LoginUIWin::LAST_LOGIN_TYPE_LB));
        EXPECT_TRUE(IsOpen(WindowType::ChooseWayWin));
        EXPECT_FALSE(IsOpen(WindowType::EnterGameWin));
        EXPECT_FALSE(CommonUI::Instance().MaskShown());
    }
}

TEST_F(LoginFailureTest, TheNextAccountStartsFromItsOwnSaveNotFromTheModelsOfTheLastOne) {
    // A minor held at the gate has the models loaded, with progress of their own.
    NewGuestToAccountWindow();
    auto& save = KeyValueFile::Default();
    save.Set("RealNameStatus", 2);
    ASSERT_TRUE(save.StoreCache());
    SetLocalTime(2025, 6, 16, 10, 0);
    ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
    Settle();
    ASSERT_TRUE(IsOpen(WindowType::TipsWindow));
    const int startingMoney = TheGameUtils::PBS->GetMoney();
    TheGameUtils::PBS->AddMoney(5000, false);
    const int firstUid = NetworkFun::Instance().CurrRAL->uid();
    ASSERT_TRUE(Tap(WindowType::TipsWindow, "Panel/EnterBtn"));
    Run(0.7);
    ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/ExitBtn"));
    Settle();
    ASSERT_TRUE(IsOpen(WindowType::ChooseWayWin));
    EXPECT_EQ(TheGameUtils::PBM, nullptr);
    // Someone else logs in on this computer.
    ASSERT_TRUE(Tap(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn"));
    Settle();
    ASSERT_NE(NetworkFun::Instance().CurrRAL->uid(), firstUid);
    ScopedLogCapture log;
    ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
    Settle();
    EXPECT_TRUE(log.Contains("/get-arch-v : 200")) << "the new account's save is looked up";
    ASSERT_NE(TheGameUtils::PBM, nullptr);
    EXPECT_EQ(TheGameUtils::PBM->RealNameStatus().Value(), 0);
    EXPECT_EQ(TheGameUtils::PBS->GetMoney(), startingMoney);
    EXPECT_TRUE(IsOpen(WindowType::RealNameWin)) << OpenWindows();
    EXPECT_FALSE(log.Contains("InitData 只能调用一次"));
    // Its first save holds nothing of the last account.
    SubmitRealName("李四", MakeIdCardNumber(1990, 3, 7));
    Settle();
    ASSERT_TRUE(Entered());
    Engine::Get().NotifyPause(true);
    EXPECT_EQ(SaveOnDisk().value("Money", startingMoney), startingMoney);
    EXPECT_EQ(SaveOnDisk().value("RealNameStatus", -1), 1);
}

}  // namespace
}  // namespace quistel
