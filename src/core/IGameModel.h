#pragma once

#include "arch/GameContainer.h"
#include "arch/ObservableValue.h"

namespace quistel {

class IGameModel : public IModel {
public:
    // 1 on, 0 off; the music switch doubles as the music volume.
    virtual ObservableValue<int>& MusicSwitch() = 0;
    virtual ObservableValue<int>& SFXSwitch() = 0;
};

}  // namespace quistel
