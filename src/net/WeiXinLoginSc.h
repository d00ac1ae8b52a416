#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"

namespace quistel {

// Receives the phone activity's answer to a WeChat authorisation and turns its code into a
// game account. It sits on the scene object the activity sends its answers to.
class WeiXinLoginSc : public Component {
  public:
    static constexpr const char* GAME_OBJ_NAME = "MainCameraForShot";
    static constexpr const char* kCallbackName = "LoginCallBack";

    // Adds the receiver to the scene object of that name (made when missing) unless one exists.
    static void Init();
    // The receiver of the current scene, or nullptr.
    static WeiXinLoginSc* Receiver();

    // Asks the activity for an authorisation; `callback` runs once the game account is known.
    void SendWxLogin(std::function<void()> callback);
    // The activity's answer: a status, ";" and a value (the code for status "0").
    void LoginCallBack(const std::string& msg);

    std::function<void()> callBack;

  private:
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace quistel
