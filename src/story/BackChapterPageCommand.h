#pragma once

#include "arch/GameContainer.h"
#include "story/BackChapterPageEvent.h"

namespace quistel {

// Tells the chapter page and the level list to refresh from the story model.
class BackChapterPageCommand : public ICommand {
protected:
    void OnExecute() override { GetContainer().SendEvent(BackChapterPageEvent{}); }
};

}  // namespace quistel
