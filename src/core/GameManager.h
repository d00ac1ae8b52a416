#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"

namespace quistel {

class ISmallAmphitheaterSystem;
class Node;

// The lobby scene's start: every table, then the save and the player's models, then the
// lobby itself. Until the login screen exists the save is brought in straight away.
class GameManager : public Component {
public:
    void Start() override;

    void LoadSaveData(std::function<void()> call);
    void AfterLogin();
    void OnInit();

    // Why the start stopped (a table fault), empty while all is well.
    static const std::string& BootError();

    Node* TwoD = nullptr;
    Node* Amphitheater = nullptr;
    Node* MainCamera = nullptr;
    ISmallAmphitheaterSystem* mSmallAmphitheaterSystem = nullptr;
    bool isLogin = false;

private:
    void SetStatusText(const std::string& text);
    void ShowStatus();
};

}  // namespace quistel
