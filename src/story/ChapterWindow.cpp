/*
 * Puts the chapter list page and the list header on the window's root, and has the lobby button
 * update its red mark when the window is hidden.
 */
#include "story/ChapterWindow.h"

#include "engine/Node.h"
#include "story/ChapterPage.h"
#include "story/ChooseLvlBtnSc.h"
#include "story/StoryListHeader.h"

namespace quistel {

void ChapterWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    // Keeps a repeated call from adding a second page.
    if (root->GetComponent<ChapterPage>() == nullptr) root->AddComponent<ChapterPage>();
    StoryListHeader::Wire(*this, *root);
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
