#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/BaseWindow.h"

namespace quistel {

class Button;
class Label;

// The message box: a title, a message and a confirm button over a dim mask that keeps taps
// from the screens below. Confirm runs the caller's callback once and closes the box.
class TipsWindow : public BaseWindow {
  public:
    void RegisterUIEvent() override;

    // Sets what the open box shows and what confirm does (none: confirm only closes).
    void ShowTips(const std::string& title, const std::string& msg,
                  std::function<void()> enterBtnAction);

  private:
    void OnConfirm();

    Label* titleText = nullptr;
    Label* contentText = nullptr;
    Button* btn = nullptr;
    std::function<void()> EnterBtnAction;
    // Counts ShowTips calls, so that a callback which shows a new message keeps the box open.
    std::uint64_t shown_ = 0;
};

}  // namespace quistel
