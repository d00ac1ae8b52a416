/*
 * Lets the stage report that a visitor is gone: executing it sends the over event the visitor
 * clock listens for.
 */
#pragma once

#include "arch/GameContainer.h"
#include "house/SmallAmphitheaterOverEvent.h"

namespace quistel {

class SmallAmphitheaterOverCommand : public ICommand {
public:
    explicit SmallAmphitheaterOverCommand(int id) : mEvent{id} {}

protected:
    void OnExecute() override { GetContainer().SendEvent(mEvent); }

private:
    SmallAmphitheaterOverEvent mEvent;
};

}  // namespace quistel
