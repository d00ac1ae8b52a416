#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "net/EnterGameWin.h"
#include "net/HTTPController.h"
#include "net/NetUtils.h"
#include "net/NetworkFun.h"
#include "net/NetworkSglt.h"
#include "net/ServerEndpoint.h"
#include "platform/AppEnvironment.h"
#include "platform/CredentialStore.h"
#include "platform/Preferences.h"
#include "progress/TheGameUtils.h"
#include "save/AccountIdentity.h"
#include "save/CloudArchiveUploader.h"
#include "save/KeyValueFile.h"
#include "support/TestEnvironment.h"

namespace quistel::test {

// A data folder of its own, a fresh engine and a fresh network layer for each test; the
// credentials live in the folder's file, never in the desktop's keyring.
class NetFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        env_ = std::make_unique<TestEnvironment>();
        Forget();
        // Short limits keep the timeout cases quick.
        Settings().Set("/server/connectTimeoutSeconds", 2);
        Settings().Set("/server/readTimeoutSeconds", 1);
    }

    void TearDown() override {
        HTTPController::Reset();
        Forget();
        env_.reset();
    }

    static quistel::Settings& Settings() { return AppEnvironment::Get().settings; }
    ManualClock& Clock() { return env_->Clock(); }
    const std::filesystem::path& DataDir() const { return env_->DataDir(); }

    // Every request goes to this base address from now on.
    static void PointAt(const std::string& url) { ASSERT_TRUE(ServerEndpoint::SetBaseUrl(url)); }

    static bool Idle(double seconds = 10) { return HTTPController::Get().WaitIdle(seconds); }

    // A guest account as a registration leaves it.
    static void LogInAsGuest(int uid = 4242, const std::string& pwd = "guest_pass") {
        quistel::RAuthLogin ral;
        ral.set_ut(1'690'000'000);
        ral.set_uid(uid);
        ral.set_pwd(pwd);
        NetworkFun::Instance().CurrRAL = ral;
        EnterGameWin::CurLoginAcType = LoginAcType::Guest;
    }

  private:
    static void Forget() {
        HTTPController::Reset();
        Engine::Reset();
        NetworkFun::Reset();
        NetworkSglt::Reset();
        ServerEndpoint::ClearBaseUrl();
        NetUtils::CurWxInfo.reset();
        EnterGameWin::CurLoginAcType = LoginAcType::NoType;
        AccountIdentitySource::SetProvider({});
        CloudArchiveUploader::SetHook({});
        TheGameUtils::IS_CLOUD_ARCHIVE = 1;
        KeyValueFile::ResetDefault();
        CredentialStore::ResetDefault();
        Preferences::ResetDefault();
    }

    std::unique_ptr<TestEnvironment> env_;
};

}  // namespace quistel::test
