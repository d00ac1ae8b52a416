#pragma once

#include "net/LoginAcType.h"
#include "ui/BaseWindow.h"

namespace quistel {

// The account window: start the game, or clear the local save and log out.
class EnterGameWin : public BaseWindow {
  public:
    // The current login type, read by every request that carries the account identity.
    static inline LoginAcType CurLoginAcType = LoginAcType::NoType;
};

}  // namespace quistel
