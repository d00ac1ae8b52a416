#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "boot/GameManager.h"
#include "boot/GameScenes.h"
#include "core/OtherDataManager.h"
#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Label.h"
#include "net/EnterGameWin.h"
#include "net/HTTPController.h"
#include "net/IdCardNumber.h"
#include "net/LoginUIWin.h"
#include "net/NetUtils.h"
#include "net/NetworkFun.h"
#include "net/NetworkSglt.h"
#include "net/ServerEndpoint.h"
#include "net/WeChatController.h"
#include "platform/AppEnvironment.h"
#include "platform/CredentialStore.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/SystemBrowser.h"
#include "progress/TheGameUtils.h"
#include "save/AccountIdentity.h"
#include "save/CloudArchiveUploader.h"
#include "save/KeyValueFile.h"
#include "server/GameServer.h"
#include "support/GameSingletons.h"
#include "support/TestEnvironment.h"
#include "ui/BannerTipWindow.h"
#include "ui/CommonUI.h"
#include "ui/WindowManager.h"

namespace quistel::test {

// A valid identity card number with the check character 'X', born on that date.
inline std::string NumberEndingInX(int year, int month, int day) {
    for (int serial = 0; serial < 1000; ++serial) {
        std::string first17 = fmt::format("110105{:04}{:02}{:02}{:03}", year, month, day, serial);
        if (IdCardNumber::CheckCharacter(first17) == 'X') return first17 + 'X';
    }
    return {};
}

// The lobby scene as the game starts it, talking to a local game server of its own, with a
// data folder and a manual clock of its own. The browser is never started: the addresses
// the game asks for are kept in `opened`.
class LoginFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    // The version the server names as under review; the game's own is "100".
    virtual std::string ReviewVersion() const { return ""; }

    void SetUp() override {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        GameSingletons::Forget();
        env_ = std::make_unique<TestEnvironment>();
        GameSingletons::Forget();
        AppEnvironment::Get().settings.Set("/server/connectTimeoutSeconds", 2);
        AppEnvironment::Get().settings.Set("/server/readTimeoutSeconds", 2);
        ServerOptions options;
        options.dbPath = (env_->DataDir() / "server.db").string();
        options.secrets = LoginSecrets::Current();
        options.reviewVersion = ReviewVersion();
        server_ = std::make_unique<GameServer>(options);
        std::string error;
        ASSERT_TRUE(server_->Start(&error)) << error;
        ASSERT_TRUE(ServerEndpoint::SetBaseUrl(server_->BaseUrl()));
        NetworkFun::InstallSaveHooks();
        SystemBrowser::SetLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        GameScenes::Register();
    }

    void TearDown() override {
        HTTPController::Reset();
        if (server_) server_->Stop();
        GameSingletons::Forget();
        SystemBrowser::SetLauncher({});
        env_.reset();
    }

    // The game ends without a word (a kill, a power cut: no quit save) and starts again on
    // the same data folder and server; only what is on disk carries over. Boot() comes next.
    void Relaunch() {
        ASSERT_TRUE(HTTPController::Get().WaitIdle(10)) << "the server did not answer";
        GameSingletons::Forget();
        ASSERT_TRUE(ServerEndpoint::SetBaseUrl(server_->BaseUrl()));
        NetworkFun::InstallSaveHooks();
        GameScenes::Register();
    }

    // The lobby scene starts and the login screen has checked in.
    void Boot() {
        Engine::Get().Service<SceneManager>().LoadScene("Lobby");
        Settle();
    }

    // Runs until every request has its answer and the dialogs have finished opening.
    static void Settle(double seconds = 0.7) {
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(HTTPController::Get().WaitIdle(10)) << "the server did not answer";
            Run(seconds / 4);
        }
    }

    static void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) Engine::Get().Step(kFrame);
    }

    static BaseWindow* Window(WindowType type) { return WindowManager::Instance().Find(type); }
    static bool IsOpen(WindowType type) {
        BaseWindow* window = Window(type);
        return window != nullptr && window->IsVisible() && window->GetRoot() != nullptr &&
               window->GetRoot()->ActiveInHierarchy();
    }
    // The names of the login-chain windows that are open, for messages.
    static std::string OpenWindows() {
        std::string names;
        for (WindowType type :
             {WindowType::LoginUIWin, WindowType::JoinUsWin, WindowType::ChooseWayWin,
              WindowType::EnterGameWin, WindowType::RealNameWin, WindowType::TipsWindow})
            if (IsOpen(type)) names += WindowTypeName(type) + " ";
        return names;
    }
    static Node* Find(WindowType type, const std::string& path) {
        BaseWindow* window = Window(type);
        Node* root = window != nullptr ? window->GetRoot() : nullptr;
        return root != nullptr ? root->Find(path) : nullptr;
    }
    // A finger tap on a node of an open window, then one frame.
    static bool Tap(WindowType type, const std::string& path) {
        Node* node = Find(type, path);
        if (node == nullptr || !Engine::Get().TapNode(*node)) return false;
        Engine::Get().Step(kFrame);
        return true;
    }
    static Button* ButtonOf(WindowType type, const std::string& path) {
        Node* node = Find(type, path);
        return node != nullptr ? node->GetComponent<Button>() : nullptr;
    }
    static std::string TextOf(WindowType type, const std::string& path) {
        Node* node = Find(type, path);
        auto* label = node != nullptr ? node->GetComponentInChildren<Label>() : nullptr;
        return label != nullptr ? label->Text() : std::string("<no label>");
    }
    static void Type(WindowType type, const std::string& path, const std::string& text) {
        Node* node = Find(type, path);
        auto* field = node != nullptr ? node->GetComponent<InputField>() : nullptr;
        ASSERT_NE(field, nullptr) << path;
        field->SetText(text);
    }
    static std::vector<std::string> BannerTexts() {
        std::vector<std::string> texts;
        for (auto* banner : CommonUI::Banners()) texts.push_back(banner->Message());
        return texts;
    }
    static bool HasBanner(const std::string& text) {
        for (const auto& shown : BannerTexts())
            if (shown == text) return true;
        return false;
    }
    static GameManager* Manager() { return Engine::Get().SceneRoot().GetComponent<GameManager>(); }
    static bool Entered() { return Manager() != nullptr && Manager()->isLogin; }

    // Accepts the agreement, logs in as a new guest and waits at the account window.
    void NewGuestToAccountWindow() {
        Boot();
        ASSERT_TRUE(IsOpen(WindowType::JoinUsWin)) << OpenWindows();
        ASSERT_TRUE(Tap(WindowType::JoinUsWin, "Panel/AcceptBtn"));
        Settle();
        ASSERT_TRUE(Tap(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn"));
        Settle();
        ASSERT_TRUE(IsOpen(WindowType::EnterGameWin)) << OpenWindows();
    }

    // Fills the real-name form and submits it.
    void SubmitRealName(const std::string& name, const std::string& number) {
        ASSERT_TRUE(IsOpen(WindowType::RealNameWin)) << OpenWindows();
        Type(WindowType::RealNameWin, "Panel/NameInput", name);
        Type(WindowType::RealNameWin, "Panel/IdInput", number);
        ASSERT_TRUE(Tap(WindowType::RealNameWin, "Panel/SubmitBtn"));
    }

    // The local calendar of the manual clock (8 hours east of UTC).
    void SetLocalTime(int year, int month, int day, int hour, int minute) {
        // Days from 1970-01-01 to the date (proleptic Gregorian calendar).
        const int y = month <= 2 ? year - 1 : year;
        const int era = (y >= 0 ? y : y - 399) / 400;
        const int yoe = y - era * 400;
        const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
        env_->Clock().SetUnixSeconds(days * 86400 + hour * 3600 + minute * 60 - 8 * 3600);
    }

    static int CountOf(ScopedLogCapture& log, const std::string& text) {
        int count = 0;
        for (const auto& line : log.Texts())
            if (line == text) ++count;
        return count;
    }

    FaultInjector& Faults() { return server_->Faults(); }
    const std::filesystem::path& DataDir() const { return env_->DataDir(); }

    std::vector<std::string> opened;

  private:
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<GameServer> server_;
};

}  // namespace quistel::test
