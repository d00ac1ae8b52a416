/*
 * Puts the level list controller on the window's root and wires the shared header; the opener then
 * fetches the controller to give it data.
 */
#include "story/LevelWindow.h"

#include "engine/Node.h"
#include "story/LevelScrollerController.h"
#include "story/StoryListHeader.h"

namespace quistel {

void LevelWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    // The check keeps a root that already has a controller from getting a second one.
    if (root->GetComponent<LevelScrollerController>() == nullptr) root->AddComponent<LevelScrollerController>();
    StoryListHeader::Wire(*this, *root);
}

LevelScrollerController* LevelWindow::Controller() const {
    Node* root = GetRoot();
    return root != nullptr ? root->GetComponent<LevelScrollerController>() : nullptr;
}

}  // namespace quistel
