#include "story/QuickGameCommand.h"

#include <fmt/format.h>

#include "config/ChatExtendData.h"
#include "platform/Analytics.h"
#include "story/IStoryModel.h"
#include "story/ChatWindow.h"

namespace quistel {

void QuickGameCommand::OnExecute() {
    auto* story = GetContainer().GetModel<IStoryModel>();
    if (story == nullptr) return;
    const GroupConfig* level = story->GetJumpToLevel();
    if (level == nullptr) return;
    const ChatExtendData data = ChatExtendData::From(*level);
    if (ChatWindow::StartLevel(data) == ChatWindow::StartResult::Started)
        Analytics::Event("StartLevel", fmt::format("{}-{}", data.Belong, data.Part));
}

}  // namespace quistel
