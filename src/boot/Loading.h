#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"

namespace quistel {

class AsyncOperation;
class Button;
class Label;
class Slider;

// The loading screen: loads the next scene in the background with the switch held back and
// moves the bar by at most one percent a frame, so it always counts 1 to 100. A load that
// fails says so and waits for a tap, which goes back to the scene the player came from, or,
// at the start of the game where there is none, tries the load again.
class Loading : public Component {
public:
    static constexpr const char* kFaultText = "加载失败";
    static constexpr const char* kBackHint = "没能打开下一个画面，点击屏幕返回";
    static constexpr const char* kRetryHint = "没能打开下一个画面，点击屏幕重试";

    void Start() override;
    void Update(double dt) override;

    unsigned int nowProcess = 0;

private:
    void BeginLoad();
    void ShowFault();
    void LeaveFault();
    void ShowProgress();

    std::shared_ptr<AsyncOperation> async_;
    Slider* slider_ = nullptr;
    Label* sliderProgessTxt_ = nullptr;
    Label* tip_ = nullptr;
    std::string tipText_;
    Button* faultButton_ = nullptr;
    // The scene a tap on a failed load goes back to; empty when it tries again instead.
    std::string backTo_;
    bool switched_ = false;
    bool failed_ = false;
};

}  // namespace quistel
