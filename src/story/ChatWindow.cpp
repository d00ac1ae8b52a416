#include "story/ChatWindow.h"

#include <fmt/format.h>

#include "config/ChatExtendData.h"
#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "progress/StaminaGate.h"
#include "progress/StrengthGOSc.h"
#include "story/BackChapterPageCommand.h"
#include "story/Chat.h"
#include "ui/WindowManager.h"

namespace quistel {

void ChatWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    if (root->GetComponent<Chat>() == nullptr) root->AddComponent<Chat>();
    if (Node* back = root->Find(kBackBtn))
        if (auto* button = back->GetComponent<Button>()) button->AddListener([this] { OnBack(); });
}

Chat* ChatWindow::GetChat() const {
    Node* root = GetRoot();
    return root != nullptr ? root->GetComponent<Chat>() : nullptr;
}

void ChatWindow::OnBack() {
    GetContainer().SendCommand(BackChapterPageCommand());
    Close(false);
}

ChatWindow::StartResult ChatWindow::StartLevel(const ChatExtendData& data) {
    if (BaseWindow* open = WindowManager::Instance().Find(WindowType::ChatWindow);
        open != nullptr && (open->IsVisible() || open->IsOpening()))
        return StartResult::AlreadyOpen;
    if (!StaminaGate::SpendOne()) return StartResult::NoStamina;
    if (OpenWithLevel(data) != nullptr) {
        Analytics::Event("StartLevel", fmt::format("{}-{}", data.Belong, data.Part));
        return StartResult::Started;
    }
    Log::Get().error("聊天窗口无法打开，关卡 {}-{} 未开始", data.Belong, data.Part);
    StrengthGOSc::Instance().changeStrenNum(1);
    return StartResult::NoWindow;
}

Chat* ChatWindow::OpenWithLevel(const ChatExtendData& data) {
    auto* window =
        dynamic_cast<ChatWindow*>(WindowManager::Instance().OpenWindow(WindowType::ChatWindow));
    Chat* chat = window != nullptr ? window->GetChat() : nullptr;
    if (chat != nullptr) chat->SetData(data);
    return chat;
}

}  // namespace quistel
