#pragma once

#include "ui/BaseWindow.h"

namespace quistel {

class Chat;
struct ChatExtendData;

// The chat screen. Its back button tells the chapter and level lists to refresh and closes
// the window, which ends the chat with it; in the middle of a level it first asks, since the
// level's stamina point is gone either way, and the chat stands still while it asks.
class ChatWindow : public BaseWindow {
  public:
    static constexpr const char* kBackBtn = "SafeArea/Top/BackBtn";
    static constexpr const char* kLeaveConfirm = "LeaveConfirm";
    static constexpr const char* kStayBtn = "LeaveConfirm/Panel/StayBtn";
    static constexpr const char* kLeaveBtn = "LeaveConfirm/Panel/LeaveBtn";

    void RegisterUIEvent() override;

    // The chat engine on the open (or opening) screen; nothing while there is no screen.
    Chat* GetChat() const;

    // Opens the chat window and gives its chat the level, as the level list and quick play
    // do once the stamina point is spent. Nothing when the window cannot be made.
    static Chat* OpenWithLevel(const ChatExtendData& data);

    enum class StartResult { Started, NoStamina, AlreadyOpen, NoWindow };
    // A level started from a list or quick play: one stamina point, then the chat, and only
    // then "StartLevel" in the analytics log. A second tap while the chat is already showing
    // or on its way in costs nothing and starts nothing; a chat that cannot open gives the
    // point back.
    static StartResult StartLevel(const ChatExtendData& data);

    bool AskingToLeave() const;

  private:
    void OnBack();
    void OnStay();
    void Leave();
    void ShowLeaveConfirm(bool shown);

    // Whether the template holds the question with both its answers.
    bool canAsk_ = false;
};

}  // namespace quistel
