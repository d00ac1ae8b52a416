/*
 * Packs a departing visitor's id and standing point into the leave event, which the stage answers
 * by walking the visitor out.
 */
#pragma once

#include "arch/GameContainer.h"
#include "house/SmallAmphitheaterLeaveEvent.h"

namespace quistel {

class SmallAmphitheaterLeaveCommand : public ICommand {
public:
    SmallAmphitheaterLeaveCommand(int id, Vec2 startPoint) : mEvent{id, startPoint} {}

protected:
    void OnExecute() override { GetContainer().SendEvent(mEvent); }

private:
    SmallAmphitheaterLeaveEvent mEvent;
};

}  // namespace quistel
