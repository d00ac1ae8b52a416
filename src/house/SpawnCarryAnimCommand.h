/*
 * Wraps a carry request as a command: the constructor packs position, callback and furniture event
 * into mEvent, and OnExecute sends that to the container's listeners.
 */
#pragma once

#include <functional>
#include <utility>

#include "arch/GameContainer.h"
#include "house/SpawnCarryAnimEvent.h"

namespace quistel {

class SpawnCarryAnimCommand : public ICommand {
public:
    SpawnCarryAnimCommand(Vec2 aimPos, std::function<void(const NormalFurnitureLevelEvent&)> cb,
                          NormalFurnitureLevelEvent obj)
        : mEvent{aimPos, std::move(cb), std::move(obj)} {}

protected:
    void OnExecute() override { GetContainer().SendEvent(mEvent); }

private:
    SpawnCarryAnimEvent mEvent;
};

}  // namespace quistel
