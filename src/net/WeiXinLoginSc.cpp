/*
 * Carries a WeChat login from the request to a stored game account. SendWxLogin keeps the caller's
 * callback and calls the native side, LoginCallBack checks the answer and passes its code to the
 * server, and the server's reply is saved before the callback runs.
 */
#include "net/WeiXinLoginSc.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/NetUtils.h"
#include "net/NetworkFun.h"
#include "net/WxInfo.h"
#include "platform/CredentialStore.h"
#include "platform/Log.h"
#include "platform/NativeBridge.h"

namespace quistel {

void WeiXinLoginSc::Init() {
    // Makes repeated calls harmless: a second receiver is not added.
    if (Receiver() != nullptr) return;
    Node& scene = Engine::Get().SceneRoot();
    Node* holder = scene.FindDeep(GAME_OBJ_NAME);
    if (holder == nullptr) holder = scene.AddChild(GAME_OBJ_NAME);
    holder->AddComponent<WeiXinLoginSc>();
}

WeiXinLoginSc* WeiXinLoginSc::Receiver() {
    Node* holder = Engine::Get().SceneRoot().FindDeep(GAME_OBJ_NAME);
    return holder != nullptr ? holder->GetComponent<WeiXinLoginSc>() : nullptr;
}

void WeiXinLoginSc::SendWxLogin(std::function<void()> callback) {
    // Stored before the native call, so it is in place however soon the answer comes.
    callBack = std::move(callback);
    auto result = NativeBridge::Call("openWechatLogin", {GAME_OBJ_NAME, kCallbackName});
    if (!result.ok) {
        Log::Get().error("微信授权异常：{}", result.error);
        // No answer will come for this attempt.
        callBack = nullptr;
    }
}

void WeiXinLoginSc::LoginCallBack(const std::string& msg) {
    const auto split = msg.find(';');
    // Exactly one semicolon is required: "0;abc" gives status "0" and code "abc", while "0;a;b" is
    // refused.
    if (msg.empty() || split == std::string::npos ||
        msg.find(';', split + 1) != std::string::npos) {
        Log::Get().error("微信授权失败");
        return;
    }
    const std::string status = msg.substr(0, split);
    const std::string value = msg.substr(split + 1);
    if (status == "-1" || status == "-2") {
        Log::Get().error("微信登录异常:{}{}", status, value);
        return;
    }
    if (status != "0") {
        Log::Get().error("授权失败");
        return;
    }
    NetworkFun::Instance().LoginWX(
        value, [this, life = std::weak_ptr<int>(life_)](const quistel::RWXAuthLogin& answer) {
            // life_ dies with this component, so the check must come before any member is touched.
            if (life.expired()) return;
            WxInfo info{answer.name(), answer.uid(), answer.pwd()};
            CredentialStore::Get().SetString(CredentialStore::kWxKey, info.ToJson());
            NetUtils::CurWxInfo = std::move(info);
            // Moved out and cleared before the call, so a callback that starts another login does
            // not have its new callback wiped.
            auto call = std::move(callBack);
            callBack = nullptr;
            if (call) call();
        });
}

}  // namespace quistel
