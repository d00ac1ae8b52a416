#include "story/LevelWindow.h"

#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "story/LevelScrollerController.h"
#include "progress/StrengthUISc.h"
#include "ui/WindowManager.h"

namespace quistel {

void LevelWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    if (root->GetComponent<LevelScrollerController>() == nullptr) root->AddComponent<LevelScrollerController>();
    if (Node* strength = root->FindDeep("Strength"))
        if (strength->GetComponent<StrengthUISc>() == nullptr) strength->AddComponent<StrengthUISc>();
    if (Node* back = root->FindDeep("BackBtn"))
        if (auto* button = back->GetComponent<Button>()) button->AddListener([this] { Close(false); });
    if (Node* add = root->FindDeep("AddStrength"))
        if (auto* button = add->GetComponent<Button>())
            button->AddListener([] { WindowManager::Instance().OpenWindow(WindowType::WatchAdWindow); });
}

LevelScrollerController* LevelWindow::Controller() const {
    Node* root = GetRoot();
    return root != nullptr ? root->GetComponent<LevelScrollerController>() : nullptr;
}

}  // namespace quistel
