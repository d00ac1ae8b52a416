#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/DrawList.h"
#include "ui/BaseWindow.h"

namespace quistel {

class Button;
class Label;
class Node;
class ScrollList;

// The message box: a title, a message and a confirm button over a dim mask that keeps taps
// from the screens below. Confirm runs the caller's callback once and closes the box. The
// panel grows with its message up to a height that leaves the screen's edges free; a longer
// message scrolls between the title and the button.
class TipsWindow : public BaseWindow {
  public:
    // The tallest the panel grows, in screen units.
    static constexpr float kMaxPanelHeight = 1000;
    // The message's box is never shorter than this many lines, so a short box still reads as one.
    static constexpr int kMinMessageLines = 2;
    // Messages of more lines than this read from a straight left edge.
    static constexpr std::size_t kMaxCentredLines = 2;
    // The scroll bar's thumb stays long enough to see on the longest message.
    static constexpr float kMinThumbLength = 40;

    void RegisterUIEvent() override;
    void OnEnable() override;

    // Sets what the open box shows and what confirm does (none: confirm only closes).
    void ShowTips(const std::string& title, const std::string& msg,
                  std::function<void()> enterBtnAction);

  private:
    void OnConfirm();
    // Sizes the panel to the message and shows the message from its start.
    void FitMessage();
    // Shows the scroll bar while the message scrolls, its thumb where the view is.
    void PlaceThumb();

    Label* titleText = nullptr;
    Label* contentText = nullptr;
    Button* btn = nullptr;
    std::function<void()> EnterBtnAction;
    Node* panel_ = nullptr;
    ScrollList* messageView_ = nullptr;
    Node* scrollBar_ = nullptr;
    Node* thumb_ = nullptr;
    // The panel's height less the message's box: the title, the button and their margins.
    float chrome_ = 0;
    float messageHeight_ = 0;
    // How the template sets a short message; a paragraph goes from the left.
    HAlign shortAlign_ = HAlign::Center;
    // Counts ShowTips calls, so that a callback which shows a new message keeps the box open.
    std::uint64_t shown_ = 0;
};

}  // namespace quistel
