/*
 * Checks which window the login screen opens first for each stored account state, and what the
 * account window and the login-way window show afterwards. The routing cases write the last login
 * type and the account entries before Boot, because the route is chosen while the lobby scene
 * starts. The other tests boot with nothing stored, then open windows by hand after setting the
 * shared state those windows depend on, such as CurWxInfo, CurLoginAcType or CurrRAL. Banners and
 * log lines tell apart routes that end at the same window.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/widgets/Image.h"
#include "net/LoginTestSupport.h"
#include "net/WxInfo.h"

namespace quistel {
namespace {

// The three parts are ut, uid and pwd joined by underscores, the same values the last test sets
// field by field; the uid 4242 is what the log lines show.
constexpr const char* kGuestEntry = "1690000000_4242_pw";

// One stored state and the route it must lead to. `type` is what CurLoginAcType holds afterwards,
// which is Guest even in cases where no account was found.
struct RouteCase {
    const char* name;
    // The cases pair 1 with WeChat, 2 with a phone number and 3 with a guest, while 7 stands for a
    // number the game does not know. Without a value the preference is not written at all.
    std::optional<int> lastType;
    const char* guestEntry;  // nullptr: none stored
    bool weChat;
    WindowType opens;
    LoginAcType type;
    const char* banner;  // "" for none
    std::vector<std::string> logs;
};

class LoginRoutingTest : public test::LoginFixture {};

TEST_F(LoginRoutingTest, TheStoredAccountDecidesTheFirstWindowAndNoRouteIsADeadEnd) {
    // An entry that cannot be read counts the same as a missing one: both lead to the login way
    // with an explanation, not back to the first-run window. A stored WeChat account is used even
    // when the last type says guest, and with type 2 the guest entry is left alone. An unknown
    // type is treated like a first run.
    const RouteCase cases[] = {
        {"first run",
         std::nullopt,
         nullptr,
         false,
         WindowType::JoinUsWin,
         LoginAcType::Guest,
         "",
         {"存档无UID："}},
        {"returning guest",
         3,
         kGuestEntry,
         false,
         WindowType::EnterGameWin,
         LoginAcType::Guest,
         "登入成功",
         {"本地已有游客UID：4242", "自动登录成功:4242"}},
        {"guest entry lost",
         3,
         nullptr,
         false,
         WindowType::ChooseWayWin,
         LoginAcType::Guest,
         "没有找到本机的游客账号，请重新登录",
         {"存档无UID：", "本地没有存档"}},
        {"torn guest entry",
         3,
         "not-an-entry",
         false,
         WindowType::ChooseWayWin,
         LoginAcType::Guest,
         "没有找到本机的游客账号，请重新登录",
         {"存档无UID：", "本地没有存档"}},
        {"WeChat account",
         1,
         nullptr,
         true,
         WindowType::EnterGameWin,
         LoginAcType::WeiXin,
         "",
         {"本地已有微信UID：777"}},
        {"WeChat wins over the last type",
         3,
         kGuestEntry,
         true,
         WindowType::EnterGameWin,
         LoginAcType::WeiXin,
         "",
         {"本地已有微信UID：777"}},
        {"phone number",
         2,
         kGuestEntry,
         false,
         WindowType::ChooseWayWin,
         LoginAcType::CellPhone,
         "暂不支持手机号登录，请换种方式",
         {}},
        {"unknown type", 7, nullptr, false, WindowType::JoinUsWin, LoginAcType::Guest, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework calls these once per test, not once per case, so they are run by hand
        // to give each case an empty data folder and a new server. The framework's own TearDown
        // then cleans up after the last case.
        TearDown();
        SetUp();
        // Everything stored has to be in place before Boot. The guest and WeChat entries have
        // separate keys, so one case can hold both.
        if (c.lastType) Preferences::Get().SetInt(LoginUIWin::LAST_LOGIN_TYPE_LB, *c.lastType);
        if (c.guestEntry != nullptr)
            CredentialStore::Get().SetString(CredentialStore::kGuestKey, c.guestEntry);
        if (c.weChat)
            CredentialStore::Get().SetString(CredentialStore::kWxKey,
                                             WxInfo{"小鹿", 777, "pw"}.ToJson());
        ScopedLogCapture log;
        Boot();
        EXPECT_TRUE(IsOpen(c.opens)) << "open: " << OpenWindows();
        EXPECT_TRUE(IsOpen(WindowType::LoginUIWin));
        EXPECT_EQ(EnterGameWin::CurLoginAcType, c.type);
        if (*c.banner != '\0') {
            EXPECT_TRUE(HasBanner(c.banner)) << c.banner;
        }
        for (const auto& line : c.logs) EXPECT_TRUE(log.Contains(line)) << line;
        // A log line is one line: the log file is read a line at a time.
        for (const auto& text : log.Texts())
            EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        // Nothing is remembered before the player has entered.
        EXPECT_FALSE(Preferences::Get().HasKey(LoginUIWin::LAST_LOGIN_TYPE_LB) && !c.lastType);
    }
}

TEST_F(LoginRoutingTest, TheAccountWindowShowsWhoIsLoggedIn) {
    struct Case {
        LoginAcType type;
        // With nullptr the banner list must be empty, since the whole list is compared below.
        const char* banner;
        const char* picture;
        const char* name;
    };
    const Case cases[] = {
        {LoginAcType::Guest, "登入成功", "denglu_icon4", "游客"},
        {LoginAcType::CellPhone, "手机登入成功", "denglu_icon5", "游客"},
        {LoginAcType::WeiXin, nullptr, "denglu_icon3", "小鹿"},
        {LoginAcType::NoType, nullptr, "denglu_icon4", "游客"},
    };
    Boot();
    // Set for every case, so the guest name in the other three shows that the WeChat nickname is
    // used only for a WeChat login.
    NetUtils::CurWxInfo = WxInfo{"小鹿", 777, "pw"};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Clears the banner of the case before, which the next line insists on.
        Run(3);
        ASSERT_TRUE(BannerTexts().empty());
        // The type has to be set before the window opens, as nothing tells the window about it
        // later.
        EnterGameWin::CurLoginAcType = c.type;
        WindowManager::Instance().OpenWindow(WindowType::EnterGameWin);
        // Long enough for the window to finish opening, and short enough for its banner to be
        // still on show.
        Run(0.7);
        Node* icon = Find(WindowType::EnterGameWin, "Panel/IcoImg");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetComponent<Image>()->group, "login");
        EXPECT_EQ(icon->GetComponent<Image>()->picture, c.picture);
        EXPECT_EQ(TextOf(WindowType::EnterGameWin, "Panel/NameTxt"), c.name);
        const std::vector<std::string> banners =
            c.banner != nullptr ? std::vector<std::string>{c.banner} : std::vector<std::string>{};
        EXPECT_EQ(BannerTexts(), banners);
        // Closed so that the next case opens it afresh with its own type.
        WindowManager::Instance().CloseWindow(WindowType::EnterGameWin);
    }
}

TEST_F(LoginRoutingTest, TheLoginWayHidesWeChatWithoutThePhoneActivityAndOneKeyOnlyExplains) {
    for (bool hotSwitch : {true, false}) {
        SCOPED_TRACE(hotSwitch);
        TearDown();
        SetUp();
        Boot();
        OtherDataManager::Instance().HotSwitch = hotSwitch;
        // With nothing stored Boot stops at the first-run window; closing it by hand skips the
        // agreement.
        WindowManager::Instance().CloseWindow(WindowType::JoinUsWin);
        WindowManager::Instance().OpenWindow(WindowType::ChooseWayWin);
        Run(0.5);
        // ActiveSelf asks whether the button itself is switched off, whatever its parents are, and
        // this must hold for both values of HotSwitch. The guest button is asked through the
        // hierarchy, so its parents must be on as well.
        EXPECT_FALSE(Find(WindowType::ChooseWayWin, "Panel/BtnList/WXBtn")->ActiveSelf());
        EXPECT_TRUE(Find(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn")->ActiveInHierarchy());
        ScopedLogCapture log;
        ASSERT_TRUE(Tap(WindowType::ChooseWayWin, "Panel/BtnList/AccountBtn"));
        EXPECT_TRUE(log.Contains("OneKey: not available on this computer"));
        EXPECT_TRUE(HasBanner("电脑上不能用本机号码登录"));
        EXPECT_TRUE(IsOpen(WindowType::ChooseWayWin));
    }
}

TEST_F(LoginRoutingTest, AReturningGuestsButtonGoesStraightToTheAccount) {
    Boot();
    quistel::RAuthLogin known;
    known.set_ut(1'690'000'000);
    known.set_uid(4242);
    known.set_pwd("pw");
    // The account is put only in memory, after Boot, so the route at start-up cannot have used it
    // and the login must come from the button.
    NetworkFun::Instance().CurrRAL = known;
    WindowManager::Instance().CloseWindow(WindowType::JoinUsWin);
    WindowManager::Instance().OpenWindow(WindowType::ChooseWayWin);
    Run(0.5);
    ScopedLogCapture log;
    ASSERT_TRUE(Tap(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn"));
    // Waits for every request, so a registration would be in the log by the time its absence is
    // checked.
    Settle();
    EXPECT_TRUE(log.Contains("自动登录成功:4242"));
    EXPECT_FALSE(log.Contains("/visitor-reg : 200")) << "no second account for a known guest";
    EXPECT_TRUE(IsOpen(WindowType::EnterGameWin));
    EXPECT_FALSE(IsOpen(WindowType::ChooseWayWin));
    EXPECT_EQ(EnterGameWin::CurLoginAcType, LoginAcType::Guest);
}

}  // namespace
}  // namespace quistel
