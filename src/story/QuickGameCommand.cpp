#include "story/QuickGameCommand.h"

#include <string>

#include "config/ChatExtendData.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "progress/StrengthGOSc.h"
#include "story/IStoryModel.h"
#include "story/ChatWindow.h"
#include "ui/WindowManager.h"

namespace quistel {

void QuickGameCommand::OnExecute() {
    auto* story = GetContainer().GetModel<IStoryModel>();
    if (story == nullptr) return;
    const GroupConfig* level = story->GetJumpToLevel();
    if (level == nullptr) return;
    const ChatExtendData data = ChatExtendData::From(*level);
    if (!StrengthGOSc::Instance().changeStrenNum(-1)) {
        Log::Get().info("体力不足");
        WindowManager::Instance().OpenWindow(WindowType::WatchAdWindow);
        return;
    }
    Analytics::Event("StartLevel", std::to_string(data.Belong) + "-" + std::to_string(data.Part));
    ChatWindow::OpenWithLevel(data);
}

}  // namespace quistel
