#pragma once

namespace quistel {

// The play-script commands for windows, and paths that start with a window type:
//
//   open-window TYPE            opens the window (a cut-screen one shows after its cover)
//   close-window TYPE           closes it
//   expect-window TYPE          the window is open and visible
//   expect-no-window TYPE       the window is not open
//   show-tips TITLE|MESSAGE     the message box with that title and message
//
// "TipsWindow/Panel/EnterBtn" names the node "Panel/EnterBtn" inside the open message box.
class WindowScriptCommands {
  public:
    // Adds them to the play scripts; a second call changes nothing.
    static void Register();
};

}  // namespace quistel
