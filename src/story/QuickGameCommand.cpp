/*
 * Asks the story model for the level its pointer names and starts it in the chat window, doing
 * nothing when either is missing.
 */
#include "story/QuickGameCommand.h"

#include "config/ChatExtendData.h"
#include "story/IStoryModel.h"
#include "story/ChatWindow.h"

namespace quistel {

void QuickGameCommand::OnExecute() {
    auto* story = GetContainer().GetModel<IStoryModel>();
    if (story == nullptr) return;
    const GroupConfig* level = story->GetJumpToLevel();
    if (level == nullptr) return;
    ChatWindow::StartLevel(ChatExtendData::From(*level));
}

}  // namespace quistel
