#pragma once

#include "ui/BaseWindow.h"

namespace quistel {

// The agreement of a first run: the three documents open in the browser; accepting goes on
// to the login way, declining leaves the game.
class JoinUsWin : public BaseWindow {
  public:
    void RegisterUIEvent() override;

    // The document addresses are set with the lobby; the agreement comes before it, so it
    // fills them from the document host itself when they are still empty.
    static void EnsureDocumentUrls();

  private:
    void OnAccept();
    bool accepted_ = false;
};

}  // namespace quistel
