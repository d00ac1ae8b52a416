#pragma once

#include "engine/Component.h"

namespace quistel {

class Button;

// A button that sends the player through the loading screen to another scene.
class JumpToGameCore : public Component {
public:
    void Start() override;

    Button* GoToBlindDate = nullptr;
};

}  // namespace quistel
