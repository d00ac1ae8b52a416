#include "story/ChapterWindow.h"

#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "story/ChapterPage.h"
#include "story/ChooseLvlBtnSc.h"
#include "progress/StrengthUISc.h"
#include "ui/WindowManager.h"

namespace quistel {

void ChapterWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    if (root->GetComponent<ChapterPage>() == nullptr) root->AddComponent<ChapterPage>();
    if (Node* strength = root->FindDeep("Strength"))
        if (strength->GetComponent<StrengthUISc>() == nullptr) strength->AddComponent<StrengthUISc>();
    if (Node* back = root->FindDeep("BackBtn"))
        if (auto* button = back->GetComponent<Button>()) button->AddListener([this] { Close(false); });
    if (Node* add = root->FindDeep("AddStrength"))
        if (auto* button = add->GetComponent<Button>())
            button->AddListener([] { WindowManager::Instance().OpenWindow(WindowType::WatchAdWindow); });
}

void ChapterWindow::OnDisable() {
    BaseWindow::OnDisable();
    if (ChooseLvlBtnSc::Ins != nullptr) ChooseLvlBtnSc::Ins->UpdateRed();
}

ChapterPage* ChapterWindow::Page() const {
    Node* root = GetRoot();
    return root != nullptr ? root->GetComponent<ChapterPage>() : nullptr;
}

}  // namespace quistel
