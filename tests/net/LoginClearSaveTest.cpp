/*
 * Drives the login windows through clearing the local save and checks that the file on disk goes
 * only after the server has taken an upload of it. A test brings the login to the account window,
 * taps buttons by node path, lets the pending work settle, then reads four places: open windows,
 * captured log, save file and credential store. The save file and the guest credential are
 * separate, so clearing the first must leave the second as the way back to the same account. Later
 * tests walk that way back and check that money and the real-name verdict return from the archive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "net/LoginScriptCommands.h"
#include "net/LoginTestSupport.h"
#include "net/WxInfo.h"

namespace quistel {
namespace {

// Node paths inside EnterGameWin. The two dialog buttons sit below kConfirm, so they can be tapped
// only after kExit has brought the dialog up.
constexpr const char* kExit = "Panel/ExitBtn";
constexpr const char* kConfirm = "Confirm";
constexpr const char* kOk = "Confirm/Panel/OkBtn";
constexpr const char* kCancel = "Confirm/Panel/CancelBtn";

class LoginClearSaveTest : public test::LoginFixture {
  protected:
    // The save file on disk as JSON (null when there is none).
    static nlohmann::json SaveOnDisk() {
        // A missing file gives a null JSON rather than an empty object. Calling value() on null
        // throws, so a check such as value("Money", 0) fails loudly when the save has vanished
        // instead of quietly reading 0.
        auto raw = KeyValueFile::Default().ReadRaw();
        return raw ? nlohmann::json::parse(*raw) : nlohmann::json();
    }
    // Writes through the same default file that SaveOnDisk reads. ASSERT_TRUE needs a void
    // function and leaves only this helper: a failed store marks the test as failed, but the
    // caller runs on.
    static void PutInTheSave(const char* key, int value) {
        auto& save = KeyValueFile::Default();
        save.Set(key, value);
        ASSERT_TRUE(save.StoreCache());
    }
    // The dialog node may exist while hidden, so finding it is not enough; it must be active
    // together with its parents.
    static bool ConfirmShown() {
        Node* confirm = Find(WindowType::EnterGameWin, kConfirm);
        return confirm != nullptr && confirm->ActiveInHierarchy();
    }
    // The player asks to clear, confirms, and the answers come in.
    static bool ClearAndConfirm() {
        // The second tap is tried only if the first one landed. True means that both taps landed,
        // not that the save was cleared: a refused clearing returns true as well, so callers check
        // the windows or the file afterwards.
        if (!Tap(WindowType::EnterGameWin, kExit) || !Tap(WindowType::EnterGameWin, kOk)) return false;
        Settle();
        return true;
    }
    static std::string Note() { return TextOf(WindowType::EnterGameWin, "Panel/Note"); }
    // Looks in the credential store, not the save file, so it can stay true after the save is
    // gone.
    static bool GuestEntryKept() {
        return CredentialStore::Get().GetString(CredentialStore::kGuestKey).has_value();
    }
    // Where a text first appears in the log, or -1.
    static long IndexOf(ScopedLogCapture& log, const std::string& text) {
        // Compares whole lines, so a text that is only part of a longer line does not count.
        const auto lines = log.Texts();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == text) return static_cast<long>(i);
        return -1;
    }
    // Plays into the lobby as an adult guest.
    void IntoTheLobby() {
        NewGuestToAccountWindow();
        // Status 1 passes the real-name gate at any hour, so no local time has to be set. It must
        // be on disk before the start button is tapped, because starting loads the save.
        PutInTheSave("RealNameStatus", 1);
        ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
        Settle();
        ASSERT_TRUE(Entered()) << OpenWindows();
    }
};

TEST_F(LoginClearSaveTest, ClearingAsksFirstAndDeletesTheSaveOnlyOnceTheServerHoldsIt) {
    enum class Fault { None, UploadStatus500, UploadDropped, UploadOutdated, VersionStatus500 };
    struct Case {
        const char* name;
        Fault fault;
        const char* banner;  // nullptr: cleared
    };
    // A null banner marks the one case that ends cleared. The others name the reason on the first
    // line and say on the second that the local save was not deleted.
    const Case cases[] = {
        {"stored", Fault::None, nullptr},
        {"upload status 500", Fault::UploadStatus500,
         "存档没能传到云端\n本机存档没有删除，请稍后再试"},
        {"upload without an answer", Fault::UploadDropped,
         "存档没能传到云端\n本机存档没有删除，请稍后再试"},
        {"the server holds a newer archive", Fault::UploadOutdated,
         "云端已有更新的存档\n本机存档没有删除"},
        {"the cloud cannot be compared", Fault::VersionStatus500,
         "没能与云端存档核对\n本机存档没有删除，请稍后再试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework runs SetUp once per test, not per case. Doing both steps by hand
        // gives each case a new login and a new save; otherwise the second case would start from
        // what the first one cleared.
        TearDown();
        SetUp();
        NewGuestToAccountWindow();
        PutInTheSave("Money", 777);
        // Kept to show later that neither a clearing nor a refusal swaps the account held in
        // memory.
        const int uid = NetworkFun::Instance().CurrRAL->uid();
        ScopedLogCapture log;
        // The first tap only asks, and cancelling changes nothing.
        ASSERT_TRUE(Tap(WindowType::EnterGameWin, kExit));
        EXPECT_TRUE(ConfirmShown());
        ASSERT_TRUE(Tap(WindowType::EnterGameWin, kCancel));
        EXPECT_FALSE(ConfirmShown());
        // Gives an upload wrongly started by the cancelled question time to reach the log before
        // its absence is checked.
        Settle();
        EXPECT_FALSE(log.Contains("/save-archive : 200"));
        EXPECT_EQ(SaveOnDisk().value("Money", 0), 777);

        // Set only now, after sign-up and the cancelled question, so that these run against a
        // healthy server. The delay in the good case keeps the answer outstanding while the second
        // click and the mask check happen.
        switch (c.fault) {
            case Fault::None:
                Faults().SetDelay("save-archive", 300);
                break;
            case Fault::UploadStatus500:
                Faults().SetStatus("save-archive", 500);
                break;
            case Fault::UploadDropped:
                Faults().SetDrop("save-archive");
                break;
            case Fault::UploadOutdated:
                Faults().SetCode("save-archive", 24);
                break;
            case Fault::VersionStatus500:
                Faults().SetStatus("get-arch-v", 500);
                break;
        }
        ASSERT_TRUE(Tap(WindowType::EnterGameWin, kExit));
        // The button is fetched once and clicked twice with no frame between, so the second click
        // arrives before the window can react on screen. It must not start a second upload or a
        // second deletion.
        Button* ok = ButtonOf(WindowType::EnterGameWin, kOk);
        ASSERT_NE(ok, nullptr);
        ok->Click();
        ok->Click();
        // One frame is enough for the mask to appear. After settling it must be gone whatever the
        // outcome, or the player would be stuck behind it.
        Engine::Get().Step(kFrame);
        EXPECT_TRUE(CommonUI::Instance().MaskShown());
        Settle();
        EXPECT_FALSE(CommonUI::Instance().MaskShown());
        EXPECT_TRUE(GuestEntryKept());
        ASSERT_TRUE(NetworkFun::Instance().CurrRAL.has_value());
        EXPECT_EQ(NetworkFun::Instance().CurrRAL->uid(), uid);
        // At most one, not exactly one: the cases with a failed upload log no such line at all.
        EXPECT_LE(CountOf(log, "/save-archive : 200"), 1);
        if (c.banner == nullptr) {
            const long uploaded = IndexOf(log, "/save-archive : 200");
            ASSERT_GE(uploaded, 0);
            // IndexOf gives -1 for a missing text. As uploaded is already known to be 0 or more, a
            // deletion that was never logged fails here too, as does one logged before the upload.
            EXPECT_LT(uploaded, IndexOf(log, "清除本地存档"));
            EXPECT_EQ(CountOf(log, "清除本地存档"), 1);
            // A cleared save is not an absent file: it holds the version and nothing else.
            // Comparing the whole object also catches a leftover key such as Money.
            EXPECT_EQ(SaveOnDisk(), (nlohmann::json{{"Version", 100}}));
            EXPECT_FALSE(Preferences::Get().HasKey(LoginUIWin::LAST_LOGIN_TYPE_LB));
            EXPECT_TRUE(IsOpen(WindowType::ChooseWayWin)) << OpenWindows();
            EXPECT_FALSE(IsOpen(WindowType::EnterGameWin));
        } else {
            EXPECT_FALSE(log.Contains("清除本地存档"));
            EXPECT_EQ(SaveOnDisk().value("Money", 0), 777);
            EXPECT_TRUE(HasBanner(c.banner)) << c.banner;
            EXPECT_TRUE(IsOpen(WindowType::EnterGameWin)) << OpenWindows();
            EXPECT_FALSE(IsOpen(WindowType::ChooseWayWin));
            // Once the server is well again the same button clears.
            Faults().Clear();
            Run(3);
            ASSERT_TRUE(ClearAndConfirm());
            EXPECT_EQ(SaveOnDisk(), (nlohmann::json{{"Version", 100}}));
            EXPECT_TRUE(IsOpen(WindowType::ChooseWayWin)) << OpenWindows();
        }
    }
}

// Money 777 goes up with the clearing, is gone from disk, and must come back through the guest
// button and the start button.
TEST_F(LoginClearSaveTest, TheNextGuestLoginComesBackToTheSameAccountAndItsArchive) {
    NewGuestToAccountWindow();
    PutInTheSave("RealNameStatus", 1);
    PutInTheSave("Money", 777);
    const int uid = NetworkFun::Instance().CurrRAL->uid();
    ASSERT_TRUE(ClearAndConfirm());
    ASSERT_TRUE(IsOpen(WindowType::ChooseWayWin)) << OpenWindows();
    ASSERT_EQ(SaveOnDisk(), (nlohmann::json{{"Version", 100}}));

    ScopedLogCapture log;
    ASSERT_TRUE(Tap(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn"));
    Settle();
    // A registration here would mean that the stored guest credential was not used. The uid check
    // below confirms that it is the same account.
    EXPECT_FALSE(log.Contains("/visitor-reg : 200")) << "no new account";
    ASSERT_TRUE(IsOpen(WindowType::EnterGameWin)) << OpenWindows();
    EXPECT_EQ(NetworkFun::Instance().CurrRAL->uid(), uid);
    // Logging in alone is not the end of the way back: the archive is checked for only after
    // start, and 777 can come from nowhere else because the local file was reduced to its version.
    ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
    Settle();
    EXPECT_TRUE(log.Contains("/get-archive : 200"));
    ASSERT_TRUE(Entered()) << OpenWindows();
    EXPECT_EQ(TheGameUtils::PBS->GetMoney(), 777);
}

TEST_F(LoginClearSaveTest, AMinorHeldAtTheGateComesBackFromTheArchiveNotFromTheLastModels) {
    NewGuestToAccountWindow();
    PutInTheSave("RealNameStatus", 2);
    // 16 June 2025 is a Monday, so a minor with status 2 is held at any hour.
    SetLocalTime(2025, 6, 16, 10, 0);
    ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
    Settle();
    ASSERT_TRUE(IsOpen(WindowType::TipsWindow));
    // The models are already loaded when the gate holds the player, so the money can be read here
    // without having entered the lobby.
    const int startingMoney = TheGameUtils::PBS->GetMoney();
    // Gold in the models only, never saved: the archive does not hold it.
    TheGameUtils::PBS->AddMoney(5000, false);
    ASSERT_TRUE(Tap(WindowType::TipsWindow, "Panel/EnterBtn"));
    Run(0.7);
    ASSERT_TRUE(ClearAndConfirm());
    ASSERT_TRUE(IsOpen(WindowType::ChooseWayWin)) << OpenWindows();
    // Clearing must drop the loaded models too. If they stayed, the next start would go on with
    // them and never read the archive.
    EXPECT_EQ(TheGameUtils::PBM, nullptr);

    ScopedLogCapture log;
    ASSERT_TRUE(Tap(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn"));
    Settle();
    ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
    Settle();
    // This text is logged when models are set up a second time on top of existing ones, so its
    // absence shows a clean rebuild.
    EXPECT_FALSE(log.Contains("InitData 只能调用一次"));
    ASSERT_NE(TheGameUtils::PBM, nullptr);
    // Still a minor on a Monday morning: the archive kept the verdict.
    EXPECT_EQ(TheGameUtils::PBM->RealNameStatus().Value(), 2);
    // Models that survived the clearing would show startingMoney + 5000.
    EXPECT_EQ(TheGameUtils::PBS->GetMoney(), startingMoney);
    EXPECT_TRUE(IsOpen(WindowType::TipsWindow)) << OpenWindows();
    EXPECT_FALSE(Entered());
}

// Unlike the test before, the verdict is not written to the save by hand. It comes from the form,
// so it must reach the save and then the upload before the file is cleared.
TEST_F(LoginClearSaveTest, AVerdictOfTheFormIsNotLostWhenTheMinorItHeldClearsTheSave) {
    NewGuestToAccountWindow();
    SetLocalTime(2025, 6, 16, 10, 0);
    ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
    Settle();
    ASSERT_TRUE(IsOpen(WindowType::RealNameWin)) << OpenWindows();
    Run(3);
    // Born on 11 June 2015, the player is 10 on 16 June 2025, so the form gives the verdict for a
    // minor.
    SubmitRealName("小明", MakeIdCardNumber(2015, 6, 11));
    Settle();
    ASSERT_TRUE(IsOpen(WindowType::TipsWindow)) << OpenWindows();
    ASSERT_TRUE(Tap(WindowType::TipsWindow, "Panel/EnterBtn"));
    Run(0.7);
    ASSERT_TRUE(ClearAndConfirm());
    ASSERT_TRUE(Tap(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn"));
    Settle();
    ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
    Settle();
    // The archive holds the verdict: the notice again, not the form.
    EXPECT_TRUE(IsOpen(WindowType::TipsWindow)) << OpenWindows();
    EXPECT_FALSE(IsOpen(WindowType::RealNameWin));
    ASSERT_NE(TheGameUtils::PBM, nullptr);
    EXPECT_EQ(TheGameUtils::PBM->RealNameStatus().Value(), 2);
}

TEST_F(LoginClearSaveTest, TheNoteAndTheQuestionSayWhatClearingWouldDo) {
    enum class Save { None, Some, SomeCloudOff };
    struct Case {
        const char* name;
        Save save;
        bool weChat;
        const char* note;
        // nullptr: the button does nothing.
        const char* ok;
        const char* askedFor;
    };
    // The note must match in full, while askedFor is only a part of the longer question. With
    // cloud saving off there is no backup to make, so the button is disabled and both texts are
    // null.
    const Case cases[] = {
        {"guest, no save", Save::None, false,
         "本机还没有存档，清除只会退出登录，\n之后点“游客登录”即可回到本账号", "退出登录",
         "点“游客登录”"},
        {"guest with a save", Save::Some, false,
         "清除前先把存档传到云端，上传成功才会删除，\n之后点“游客登录”即可取回", "上传并清除",
         "点“游客登录”即可从云端取回存档"},
        {"WeChat with a save", Save::Some, true,
         "清除前先把存档传到云端，上传成功才会删除，\n之后用同一微信登录即可取回", "上传并清除",
         "用同一微信再次登录即可从云端取回存档"},
        {"cloud saving off", Save::SomeCloudOff, false,
         "云存档已关闭，本机存档无法备份，所以不能清除", nullptr, nullptr},
    };
    Boot();
    WindowManager::Instance().CloseWindow(WindowType::JoinUsWin);
    // A login built by hand and put into CurrRAL for each case, so the window can be opened
    // without registering an account. Its uid 4242 is the number looked for in the question.
    quistel::RAuthLogin guest;
    guest.set_ut(1'690'000'000);
    guest.set_uid(4242);
    guest.set_pwd("pw");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cloud setting, save, account and login type are all in place before the window
        // opens, since its texts are read without any further action.
        AppEnvironment::Get().settings.Set("/cloud/enabled", c.save != Save::SomeCloudOff);
        if (c.save == Save::None)
            KeyValueFile::Default().DeleteFile();
        else
            PutInTheSave("Money", 777);
        NetworkFun::Instance().CurrRAL = guest;
        EnterGameWin::CurLoginAcType = c.weChat ? LoginAcType::WeiXin : LoginAcType::Guest;
        if (c.weChat) NetUtils::CurWxInfo = WxInfo{"小鹿", 777, "pw"};
        WindowManager::Instance().OpenWindow(WindowType::EnterGameWin);
        Run(0.7);
        EXPECT_EQ(Note(), c.note);
        EXPECT_EQ(ButtonOf(WindowType::EnterGameWin, kExit)->interactable, c.ok != nullptr);
        // The result is ignored because the disabled button is tapped as well; whether the dialog
        // appears is what decides.
        Tap(WindowType::EnterGameWin, kExit);
        EXPECT_EQ(ConfirmShown(), c.ok != nullptr);
        if (c.ok != nullptr) {
            EXPECT_EQ(TextOf(WindowType::EnterGameWin, kOk), c.ok);
            const std::string asked = TextOf(WindowType::EnterGameWin, "Confirm/Panel/Msg");
            EXPECT_NE(asked.find(c.askedFor), std::string::npos) << asked;
            // Both sides are truth values: the guest ID must appear for a guest and must not
            // appear for a WeChat login.
            EXPECT_EQ(asked.find("游客账号（ID 4242）") != std::string::npos, !c.weChat) << asked;
            ASSERT_TRUE(Tap(WindowType::EnterGameWin, kCancel));
        }
        WindowManager::Instance().CloseWindow(WindowType::EnterGameWin);
        // Otherwise the guest case after the WeChat one would still find WeChat data.
        NetUtils::CurWxInfo.reset();
        Run(0.7);
    }
}

// With no file there is nothing to back up, so the same two taps go to the login choice without an
// upload, and the guest credential stays for the next login.
TEST_F(LoginClearSaveTest, WithoutASaveClearingOnlyLogsOut) {
    NewGuestToAccountWindow();
    ASSERT_FALSE(KeyValueFile::Default().Exists());
    ScopedLogCapture log;
    ASSERT_TRUE(ClearAndConfirm());
    EXPECT_FALSE(log.Contains("/save-archive : 200"));
    EXPECT_TRUE(IsOpen(WindowType::ChooseWayWin)) << OpenWindows();
    EXPECT_TRUE(GuestEntryKept());
    EXPECT_FALSE(CommonUI::Instance().MaskShown());
}

TEST_F(LoginClearSaveTest, TheLoginOpenedAgainFromTheLobbyLeadsBackIntoItAndKeepsTheSave) {
    IntoTheLobby();
    Engine::Get().NotifyPause(true);
    Engine::Get().NotifyPause(false);
    // Taken after the pause and resume, and required to hold UT, a key this test did not write, so
    // the comparison below is with a save the game itself has filled.
    const nlohmann::json saved = SaveOnDisk();
    ASSERT_TRUE(saved.contains("UT"));
    // Capturing starts after the first entry, so the single "realenter: 3" counted at the end
    // belongs to the second start.
    ScopedLogCapture log;
    WindowManager::Instance().OpenWindow(WindowType::LoginUIWin);
    Settle();
    ASSERT_TRUE(IsOpen(WindowType::EnterGameWin)) << OpenWindows();
    // The lobby plays on this save: it cannot be cleared from under it.
    EXPECT_EQ(Note(), "游戏进行中不能清除本地存档，请重新打开游戏后再清除");
    EXPECT_FALSE(ButtonOf(WindowType::EnterGameWin, kExit)->interactable);
    Tap(WindowType::EnterGameWin, kExit);
    EXPECT_FALSE(ConfirmShown());
    Settle();
    EXPECT_EQ(SaveOnDisk(), saved);
    EXPECT_NE(TheGameUtils::PBM, nullptr);
    // Start leads back into the lobby that is already there.
    ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
    Settle();
    EXPECT_FALSE(IsOpen(WindowType::LoginUIWin)) << OpenWindows();
    EXPECT_FALSE(IsOpen(WindowType::EnterGameWin));
    EXPECT_TRUE(Entered());
    EXPECT_FALSE(log.Contains("登录界面没有启动对象，无法读取存档"));
    EXPECT_EQ(CountOf(log, "realenter: 3"), 1);
}

// After the first clearing the file holds only its version. Uploading that in the second clearing
// would replace the archive holding 777, and the last check would then find another amount.
TEST_F(LoginClearSaveTest, ClearingAgainAfterComingBackNeverSendsTheEmptyFileOverTheArchive) {
    NewGuestToAccountWindow();
    PutInTheSave("RealNameStatus", 1);
    PutInTheSave("Money", 777);
    ASSERT_TRUE(ClearAndConfirm());
    ASSERT_TRUE(IsOpen(WindowType::ChooseWayWin)) << OpenWindows();
    // Back to the same guest, and straight to clearing again without starting.
    ASSERT_TRUE(Tap(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn"));
    Settle();
    ASSERT_TRUE(IsOpen(WindowType::EnterGameWin)) << OpenWindows();
    ASSERT_TRUE(ClearAndConfirm());
    ASSERT_TRUE(IsOpen(WindowType::ChooseWayWin)) << OpenWindows();

    ASSERT_TRUE(Tap(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn"));
    Settle();
    ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
    Settle();
    ASSERT_TRUE(Entered()) << OpenWindows();
    EXPECT_EQ(TheGameUtils::PBS->GetMoney(), 777);
}

TEST_F(LoginClearSaveTest, AGuestAccountThisComputerCouldNotKeepIsToldAtSignUp) {
    // A directory standing where the credential file belongs keeps the store from writing it. It
    // must be there before sign-up, which is when the guest account is stored.
    std::filesystem::create_directories(DataDir() / "credentials.json");
    NewGuestToAccountWindow();
    EXPECT_TRUE(HasBanner(LoginUIWin::kGuestNotKept));
}

TEST_F(LoginClearSaveTest, AGuestAccountThisComputerCouldNotKeepIsNeverClearedAway) {
    struct Case {
        const char* name;
        bool withSave;
    };
    const Case cases[] = {{"no save yet", false}, {"a save", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // A credential store that takes nothing: the guest account lives only in memory.
        std::filesystem::create_directories(DataDir() / "credentials.json");
        NewGuestToAccountWindow();
        if (c.withSave) PutInTheSave("Money", 777);
        // The taps succeed, yet the clearing must be refused even without a save: logging out
        // would drop the only copy of the account.
        ASSERT_TRUE(ClearAndConfirm());
        EXPECT_TRUE(HasBanner("游客账号没能保存到本机\n为免无法找回，本机存档没有删除"));
        EXPECT_TRUE(IsOpen(WindowType::EnterGameWin)) << OpenWindows();
        EXPECT_FALSE(IsOpen(WindowType::ChooseWayWin));
        EXPECT_FALSE(CommonUI::Instance().MaskShown());
        if (c.withSave) {
            EXPECT_EQ(SaveOnDisk().value("Money", 0), 777);
        }
        // Once the store works again, clearing goes ahead and keeps the way back.
        std::filesystem::remove_all(DataDir() / "credentials.json");
        Run(3);
        ASSERT_TRUE(ClearAndConfirm());
        EXPECT_TRUE(IsOpen(WindowType::ChooseWayWin)) << OpenWindows();
        EXPECT_TRUE(GuestEntryKept());
    }
}

}  // namespace
}  // namespace quistel
