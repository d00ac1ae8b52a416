#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ILobbyBoot.h"
#include "engine/Component.h"

namespace quistel {

class ISmallAmphitheaterSystem;
class Node;

// The lobby scene's start: every table, then the login screen. When the player starts, the
// save data comes in and the player's models are made; once the player is admitted the
// lobby is set up.
class GameManager : public Component, public ILobbyBoot {
  public:
    void Start() override;
    // Drives the amphitheater's visitor clock once the lobby is set up.
    void Update(double dt) override;

    // Brings the save in (the cloud comparison first) and registers the models, then runs
    // `call`. Models already in: `call` at once. A second call while a load is under way is
    // refused, so the models are made once.
    void LoadSaveData(std::function<void()> call) override;
    // Sets up the lobby; only the first call does.
    void AfterLogin() override;
    bool LoggedIn() const override { return isLogin; }
    void OnInit();

    // Why the start stopped (a table fault), empty while all is well.
    static const std::string& BootError();

    bool IsLoadingSave() const { return loading_; }

    Node* TwoD = nullptr;
    Node* Amphitheater = nullptr;
    Node* MainCamera = nullptr;
    ISmallAmphitheaterSystem* mSmallAmphitheaterSystem = nullptr;
    bool isLogin = false;

  private:
    void OpenLogin();

    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    bool loading_ = false;
    bool lobbySetUp_ = false;
};

}  // namespace quistel
