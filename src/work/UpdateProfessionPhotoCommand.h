/*
 * Passes a command on as one UpdateProfessionPhotoEvent, which carries no data.
 */
#pragma once

#include "arch/GameContainer.h"
#include "work/UpdateProfessionPhotoEvent.h"

namespace quistel {

class UpdateProfessionPhotoCommand : public ICommand {
protected:
    void OnExecute() override { GetContainer().SendEvent(UpdateProfessionPhotoEvent{}); }
};

}  // namespace quistel
