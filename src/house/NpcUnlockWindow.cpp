/*
 * Gives the back and the confirm button the same plain close, and writes a character's name,
 * description and picture into the card when SetData is called.
 */
#include "house/NpcUnlockWindow.h"

#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "house/FurnitureViewParts.h"

namespace quistel {

namespace {

using Parts = FurnitureViewParts;

}  // namespace

void NpcUnlockWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    // Each button is looked up on its own, so a layout lacking one still gets the other wired.
    for (const char* name : {"BackBtn", "BtnConfirm"})
        if (Node* node = root->FindDeep(name))
            if (auto* button = node->GetComponent<Button>())
                button->AddListener([this] { Close(false); });
}

void NpcUnlockWindow::SetData(const std::string& npcName, const std::string& desc,
                              const std::string& icon2) {
    Node* root = GetRoot();
    Parts::SetText(root, "Panel/NpcNameBg/NpcName", npcName);
    Parts::SetText(root, "Panel/DescBg/TextDesc", desc);
    Parts::SetPicture(root, "Panel/NpcBustBg/NpcBust/Image", kPictureGroup, icon2);
}

}  // namespace quistel
