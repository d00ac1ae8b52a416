/*
 * Tests how web addresses reach the desktop browser and what the login agreement window does with
 * its links and its accept and exit buttons. The address rules are checked as a plain table, with
 * no browser started. The launch tests put a shell script named xdg-open at the front of PATH,
 * call SystemBrowser::Open, then wait for the files the script writes. That handshake is needed
 * because the opener's work is observed through the file system, not through Open's return value.
 * The remaining tests check that bridge calls fail with a fixed message and drive the agreement
 * window by simulated taps.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "net/LoginTestSupport.h"
#include "platform/NativeBridge.h"
#include "platform/SystemBrowser.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

// Refusal returns an optional that holds a value when the address is rejected, so an empty result
// means it may open. The accepted address with $(id), backquotes and a semicolon shows that shell
// characters alone are no ground for refusal; the launch test below sends the same one through
// Open.
TEST(LoginBrowserAddressTest, OnlyPlainWebAddressesAreHandedToTheBrowser) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://docs.quistel.cn/user-agreement.html", true},
        {"http://docs.quistel.cn:8080/docs/quistel-privacy.html?lang=zh#top", true},
        {"HTTPS://DOCS.QUISTEL.CN/", true},
        {"https://[::1]:8443/a", true},
        {"https://example.com/a?b=$(id)&c=`x`;d", true},
        {"", false},
        {"docs.quistel.cn/user-agreement.html", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://docs.quistel.cn/a", false},
        {"-https://docs.quistel.cn", false},
        {"https:docs.quistel.cn", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user:pw@docs.quistel.cn/", false},
        {"https://docs.quistel.cn:80a/", false},
        {"https://-rf/", false},
        {"https://docs.quistel.cn/a b", false},
        {"https://docs.quistel.cn/a\nb", false},
        {"https://docs.quistel.cn/\x1b[31m", false},
        {"https://docs.quistel.cn/\x7f", false},
        {"https://文档.cn/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!SystemBrowser::Refusal(c.url).has_value(), c.opens) << c.url;
}

// A stand-in "xdg-open" first on PATH that writes down how it was called.
class FakeOpener {
  public:
    FakeOpener() : dir_(test::MakeTempDir("quistel-opener")) {
        const auto script = dir_ / "xdg-open";
        // The script saves its signal mask first, then writes the argument count and first
        // argument to a temporary name and renames it. Once called.txt exists, both it and
        // ignored.txt are therefore complete. The stream is a temporary, so the script is flushed
        // and closed before it is made executable.
        std::ofstream(script) << "#!/bin/sh\nsed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status > \""
                              << Ignored().string() << "\"\nprintf '%s\\n' \"$#\" \"$1\" > \""
                              << (dir_ / "called.tmp").string() << "\"\nmv \""
                              << (dir_ / "called.tmp").string() << "\" \"" << Record().string()
                              << "\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        Keep("PATH",
             (dir_.string() + ":" + (std::getenv("PATH") != nullptr ? std::getenv("PATH") : ""))
                 .c_str());
    }
    ~FakeOpener() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        std::filesystem::remove_all(dir_);
    }
    void Keep(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // An empty optional records that the variable was unset, which differs from being set to
        // an empty string. The copy must be taken before setenv, which may invalidate the pointer
        // from getenv.
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    std::filesystem::path Record() const { return dir_ / "called.txt"; }
    // The opener's mask of ignored signals, as the kernel shows it (hex, bit n-1 for signal n).
    std::filesystem::path Ignored() const { return dir_ / "ignored.txt"; }
    // What the opener was called with, once it has run (within a few seconds).
    std::optional<std::string> Called() const {
        // At most 500 waits of 10 ms, about 5 seconds; after that the open fails and the result is
        // nullopt.
        for (int i = 0; i < 500 && !std::filesystem::exists(Record()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(Record());
        if (!in) return std::nullopt;
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    std::filesystem::path dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(LoginBrowserLaunchTest, TheOpenerGetsTheAddressAsItsOneArgumentWithoutAShell) {
    FakeOpener opener;
    opener.Keep("DISPLAY", ":0");
    const std::string url = "https://example.com/a?b=$(id)&c=`x`;d";
    ASSERT_TRUE(SystemBrowser::Open(url));
    auto called = opener.Called();
    ASSERT_TRUE(called.has_value());
    // The leading 1 is the script's argument count. A shell in between would have expanded $(id)
    // and the backquotes and cut the command at & and ;, so the text would differ.
    EXPECT_EQ(*called, "1\n" + url + "\n");
}

TEST(LoginBrowserLaunchTest, TheOpenerDoesNotInheritTheSignalsTheGameIgnores) {
    FakeOpener opener;
    opener.Keep("DISPLAY", ":0");
    // Ignored signals stay ignored across exec, unlike handlers, which are reset to default.
    // Ignoring both here means a launcher that leaves them alone would pass them on to the script.
    auto* oldPipe = std::signal(SIGPIPE, SIG_IGN);
    auto* oldSize = std::signal(SIGXFSZ, SIG_IGN);
    const bool opened = SystemBrowser::Open("https://docs.quistel.cn/user-agreement.html");
    // Put back before the assertions, because a failing ASSERT returns from the test at once and
    // would leave both signals ignored for later tests.
    std::signal(SIGPIPE, oldPipe);
    std::signal(SIGXFSZ, oldSize);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(opener.Called().has_value());
    std::ifstream in(opener.Ignored());
    std::string hex;
    ASSERT_TRUE(in >> hex);
    const unsigned long long mask = std::stoull(hex, nullptr, 16);
    // SIGPIPE is 13 on Linux, so the test looks at bit 12, 0x1000; a mask of 0000000000001000
    // would fail.
    EXPECT_EQ(mask & (1ULL << (SIGPIPE - 1)), 0u) << hex;
    EXPECT_EQ(mask & (1ULL << (SIGXFSZ - 1)), 0u) << hex;
}

TEST(LoginBrowserLaunchTest, WithoutADisplayOrWithABadAddressNothingStarts) {
    FakeOpener opener;
    opener.Keep("DISPLAY", nullptr);
    opener.Keep("WAYLAND_DISPLAY", nullptr);
    ScopedLogCapture log;
    EXPECT_FALSE(SystemBrowser::Open("https://docs.quistel.cn/user-agreement.html"));
    EXPECT_TRUE(log.Contains(
        "没有图形桌面，请在浏览器中打开：https://docs.quistel.cn/user-agreement.html"));
    // With a display set again, the refusal below must come from the address and not from the
    // missing desktop.
    opener.Keep("DISPLAY", ":0");
    EXPECT_FALSE(SystemBrowser::Open("file:///etc/passwd"));
    // Gives a wrongly started opener time to leave its record; checking at once could pass too
    // early. The one check covers both Open calls.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(opener.Record()));
}

TEST(LoginBridgeTest, EveryCallToThePhoneActivityFailsOnTheDesktop) {
    EXPECT_FALSE(NativeBridge::Available());
    for (const char* method : {"openWechatLogin", "ShareImg", "OneKey"}) {
        auto result = NativeBridge::Call(method, {"MainCameraForShot", "LoginCallBack"});
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, std::string(method) + ": not available on this computer");
    }
}

class LoginAgreementTest : public test::LoginFixture {};

TEST_F(LoginAgreementTest, TheThreeLinksOpenTheirDocumentsOnTheDocumentHost) {
    // Set before Boot so that the value is in place when the game starts. The host ends in a
    // slash, yet the expected addresses have just one slash before the path.
    AppEnvironment::Get().settings.Set("/docs/host", "https://docs.example.cn/");
    Boot();
    ASSERT_TRUE(IsOpen(WindowType::JoinUsWin));
    for (const char* link : {"Panel/Links/Url1", "Panel/Links/Url2", "Panel/Links/Url3"})
        ASSERT_TRUE(Tap(WindowType::JoinUsWin, link)) << link;
    // Comparing the whole list also checks the order and that each tap opened exactly one address.
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://docs.example.cn/user-agreement.html",
                          "https://docs.example.cn/docs/quistel-privacy.html",
                          "https://docs.example.cn/docs/quistel_third_android.html"}));
    EXPECT_TRUE(IsOpen(WindowType::JoinUsWin));
    EXPECT_FALSE(Engine::Get().QuitRequested());
}

TEST_F(LoginAgreementTest, AcceptingSetsTheWeChatIdAndGoesOnDecliningLeavesTheGame) {
    AppEnvironment::Get().settings.Set("/wechat/appId", "wx0123456789abcdef");
    Boot();
    ASSERT_TRUE(Tap(WindowType::JoinUsWin, "Panel/AcceptBtn"));
    Run(0.7);
    EXPECT_EQ(WeChatController::Instance().APP_ID, "wx0123456789abcdef");
    EXPECT_FALSE(WeChatController::Instance().IsWeChatAppInstalled());
    EXPECT_FALSE(IsOpen(WindowType::JoinUsWin));
    EXPECT_TRUE(IsOpen(WindowType::ChooseWayWin));

    // A malformed id empties APP_ID instead of leaving the earlier valid one in force.
    WeChatController::Instance().Init("wx-not-an-id");
    EXPECT_EQ(WeChatController::Instance().APP_ID, "");

    // Accepting has already closed the agreement window, so it is opened again to try the exit
    // button.
    WindowManager::Instance().CloseWindow(WindowType::ChooseWayWin);
    WindowManager::Instance().OpenWindow(WindowType::JoinUsWin);
    Run(0.7);
    ASSERT_TRUE(Tap(WindowType::JoinUsWin, "Panel/ExitBtn"));
    EXPECT_TRUE(Engine::Get().QuitRequested());
}

}  // namespace
}  // namespace quistel
