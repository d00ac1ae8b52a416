/*
 * Carries one furniture event to the container's listeners: the constructor packs its four
 * arguments into the event, and executing the command sends it unchanged.
 */
#pragma once

#include <string>
#include <utility>

#include "arch/GameContainer.h"
#include "house/NormalFurnitureLevelEvent.h"

namespace quistel {

class NormalFurnitureLevelCommand : public ICommand {
public:
    NormalFurnitureLevelCommand(std::string furniture, int id, bool isPlayerParticle, bool needCarryAnim)
        : mEvent{std::move(furniture), id, isPlayerParticle, needCarryAnim} {}

protected:
    void OnExecute() override { GetContainer().SendEvent(mEvent); }

private:
    NormalFurnitureLevelEvent mEvent;
};

}  // namespace quistel
