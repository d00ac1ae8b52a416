/*
 * Checks the object that receives the WeChat login's answer, on a computer where no phone activity
 * can send one. After Boot the tests install it with Init and play the activity's part by calling
 * LoginCallBack with a "code;text" message. Only code 0 with exactly one text may reach the
 * server.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/LoginTestSupport.h"
#include "net/WeiXinLoginSc.h"

namespace quistel {
namespace {

class LoginWeChatTest : public test::LoginFixture {
  protected:
    // Needs a booted scene, since the receiver is attached to an object in it. Calling this
    // repeatedly is fine: Init keeps a single receiver.
    WeiXinLoginSc& Receiver() {
        WeiXinLoginSc::Init();
        WeiXinLoginSc* receiver = WeiXinLoginSc::Receiver();
        EXPECT_NE(receiver, nullptr);
        return *receiver;
    }
};

TEST_F(LoginWeChatTest, TheReceiverSitsOnceOnItsSceneObject) {
    Boot();
    WeiXinLoginSc::Init();
    WeiXinLoginSc::Init();
    Node* holder = Engine::Get().SceneRoot().FindDeep(WeiXinLoginSc::GAME_OBJ_NAME);
    ASSERT_NE(holder, nullptr);
    int receivers = 0;
    for (const auto& component : holder->Components())
        if (dynamic_cast<WeiXinLoginSc*>(component.get()) != nullptr) ++receivers;
    EXPECT_EQ(receivers, 1);
}

TEST_F(LoginWeChatTest, WithoutThePhoneActivityTheAuthorisationFailsAndNothingIsLeftWaiting) {
    Boot();
    ScopedLogCapture log;
    bool ran = false;
    Receiver().SendWxLogin([&ran] { ran = true; });
    EXPECT_TRUE(log.Contains("微信授权异常：openWechatLogin: not available on this computer"));
    // The callback must be emptied on failure, or a later answer could run a login that was
    // already given up.
    EXPECT_FALSE(Receiver().callBack);
    EXPECT_FALSE(ran);
}

TEST_F(LoginWeChatTest, TheActivitysAnswerIsReadStrictly) {
    Boot();
    struct Case {
        const char* msg;
        const char* log;
        bool asksServer;
    };
    // A third part makes even code 0 invalid, and negative codes are logged joined to their text.
    const Case cases[] = {
        {"", "微信授权失败", false},
        {"0", "微信授权失败", false},
        {"0;code;more", "微信授权失败", false},
        {"-1;用户取消", "微信登录异常:-1用户取消", false},
        {"-2;denied", "微信登录异常:-2denied", false},
        {"1;code", "授权失败", false},
        {"0;auth-code", "/wx-verify : 200", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg);
        bool ran = false;
        // Set anew for each case, so no case relies on what the one before left behind.
        Receiver().callBack = [&ran] { ran = true; };
        ScopedLogCapture log;
        Receiver().LoginCallBack(c.msg);
        Settle();
        EXPECT_TRUE(log.Contains(c.log));
        EXPECT_EQ(log.Contains("/wx-verify : 200"), c.asksServer);
        // The local server knows no WeChat account, so no login ever completes here.
        EXPECT_FALSE(ran);
        EXPECT_FALSE(NetUtils::CurWxInfo.has_value());
        EXPECT_FALSE(CredentialStore::Get().GetString(CredentialStore::kWxKey).has_value());
    }
}

}  // namespace
}  // namespace quistel
