#include "story/ChatWindow.h"

#include "config/ChatExtendData.h"
#include "engine/Node.h"
#include "engine/widgets/Button.h"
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

Chat* ChatWindow::OpenWithLevel(const ChatExtendData& data) {
    auto* window =
        dynamic_cast<ChatWindow*>(WindowManager::Instance().OpenWindow(WindowType::ChatWindow));
    Chat* chat = window != nullptr ? window->GetChat() : nullptr;
    if (chat != nullptr) chat->SetData(data);
    return chat;
}

}  // namespace quistel
