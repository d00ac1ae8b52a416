/*
 * Runs the chat screen's buttons and the opening of a level. RegisterUIEvent puts a Chat on the
 * root and wires the buttons; back then either leaves at once or holds the chat and asks, and the
 * answer resumes the chat or leaves it. StartLevel charges for the level before the window opens,
 * then OpenWithLevel hands the level's data to the Chat.
 */
#include "story/ChatWindow.h"

#include <fmt/format.h>

#include <utility>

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
    // A root that already carries a Chat keeps it, so there is no second one beside it.
    if (root->GetComponent<Chat>() == nullptr) root->AddComponent<Chat>();
    const std::pair<const char*, void (ChatWindow::*)()> buttons[] = {
        {kBackBtn, &ChatWindow::OnBack},
        {kStayBtn, &ChatWindow::OnStay},
        {kLeaveBtn, &ChatWindow::Leave},
    };
    int answers = 0;
    for (const auto& [path, handler] : buttons) {
        Node* node = root->Find(path);
        auto* button = node != nullptr ? node->GetComponent<Button>() : nullptr;
        if (button == nullptr) {
            Log::Get().error("聊天界面缺少按钮{}", path);
            continue;
        }
        // The handler is copied into the lambda, since the array it comes from is gone once this
        // method returns.
        button->AddListener([this, handler = handler] { (this->*handler)(); });
        // Counts the stay and leave buttons found; canAsk_ needs both.
        if (handler != &ChatWindow::OnBack) ++answers;
    }
    // A question the player could not answer would hold them in the chat.
    canAsk_ = answers == 2 && root->Find(kLeaveConfirm) != nullptr;
    ShowLeaveConfirm(false);
}

Chat* ChatWindow::GetChat() const {
    Node* root = GetRoot();
    return root != nullptr ? root->GetComponent<Chat>() : nullptr;
}

bool ChatWindow::AskingToLeave() const {
    Node* root = GetRoot();
    Node* confirm = root != nullptr ? root->Find(kLeaveConfirm) : nullptr;
    return confirm != nullptr && confirm->ActiveSelf();
}

void ChatWindow::ShowLeaveConfirm(bool shown) {
    Node* root = GetRoot();
    if (Node* confirm = root != nullptr ? root->Find(kLeaveConfirm) : nullptr)
        confirm->SetActive(shown);
}

void ChatWindow::OnBack() {
    Chat* chat = GetChat();
    // Without the question and both its answers in the template the player leaves unasked.
    if (canAsk_ && chat != nullptr && chat->MidLevel()) {
        // The chat stays held until OnStay calls Resume; the other answer closes the window
        // instead.
        chat->Hold();
        ShowLeaveConfirm(true);
        return;
    }
    Leave();
}

void ChatWindow::OnStay() {
    ShowLeaveConfirm(false);
    if (Chat* chat = GetChat()) chat->Resume();
}

void ChatWindow::Leave() {
    ShowLeaveConfirm(false);
    GetContainer().SendCommand(BackChapterPageCommand());
    Close(false);
}

ChatWindow::StartResult ChatWindow::StartLevel(const ChatExtendData& data) {
    // Tested before SpendOne, so a tap while the chat is open returns ahead of the charge.
    if (BaseWindow* open = WindowManager::Instance().Find(WindowType::ChatWindow);
        open != nullptr && (open->IsVisible() || open->IsOpening()))
        return StartResult::AlreadyOpen;
    if (!StaminaGate::SpendOne()) return StartResult::NoStamina;
    if (OpenWithLevel(data) != nullptr) {
        // Logged only once the chat has its level; Belong 2 and Part 3 give "2-3".
        Analytics::Event("StartLevel", fmt::format("{}-{}", data.Belong, data.Part));
        return StartResult::Started;
    }
    Log::Get().error("聊天窗口无法打开，关卡 {}-{} 未开始", data.Belong, data.Part);
    // SpendOne has already taken the point by now, so it is returned here.
    StrengthGOSc::Instance().changeStrenNum(1);
    return StartResult::NoWindow;
}

Chat* ChatWindow::OpenWithLevel(const ChatExtendData& data) {
    auto* window =
        dynamic_cast<ChatWindow*>(WindowManager::Instance().OpenWindow(WindowType::ChatWindow));
    // A window of another class, or one without a Chat, gives null as well, which StartLevel
    // treats as a failed opening.
    Chat* chat = window != nullptr ? window->GetChat() : nullptr;
    if (chat != nullptr) chat->SetData(data);
    return chat;
}

}  // namespace quistel
