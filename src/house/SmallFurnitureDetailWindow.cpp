/*
 * Fills a window with one decoration's picture and texts and closes it from its back button.
 * RegisterUIEvent wires the button; InitData writes straight into the nodes and keeps no copy of
 * the record.
 */
#include "house/SmallFurnitureDetailWindow.h"

#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "house/FurnitureViewParts.h"

namespace quistel {

namespace {

using Parts = FurnitureViewParts;

}  // namespace

void SmallFurnitureDetailWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    // Found by name at whatever depth, so the button may move within the layout but not be
    // renamed.
    if (Node* back = root->FindDeep("BackBtn"))
        if (auto* button = back->GetComponent<Button>())
            button->AddListener([this] { Close(false); });
}

void SmallFurnitureDetailWindow::InitData(const SmallFurniture& tmpInfo) {
    Node* root = GetRoot();
    Parts::SetPicture(root, "Panel/ContentBg/GoodsImage", kPictureGroup, tmpInfo.Icon);
    Parts::SetText(root, "Panel/BuffBg/BuffText", tmpInfo.BuffDesc);
    Parts::SetText(root, "Panel/NpcNameBg/NpcName", tmpInfo.Name);
    Parts::SetText(root, "Panel/DescBg/DescText", tmpInfo.Desc);
}

}  // namespace quistel
