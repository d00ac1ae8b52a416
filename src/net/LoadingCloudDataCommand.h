#pragma once

#include <functional>

#include "arch/GameContainer.h"

namespace quistel {

// The login-time comparison of the local save with the player's cloud archive: the one that
// moved on since they last agreed ends up as the save file, then mWaitAction runs (exactly
// once, whatever the server does). When both moved on, the player is asked (SaveConflict) and
// the login waits for the choice; with nobody to ask, the local file is played and nothing
// goes up, so the next start asks again. When the server's archive cannot be seen or fetched
// the local file is kept and uploads stay off for this login, so an older local file never
// overwrites newer progress on the server.
class LoadingCloudDataCommand : public ICommand {
  public:
    explicit LoadingCloudDataCommand(std::function<void()> waitAction);

    std::function<void()> mWaitAction;

  protected:
    void OnExecute() override;
};

}  // namespace quistel
