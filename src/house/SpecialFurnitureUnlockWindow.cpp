#include "house/SpecialFurnitureUnlockWindow.h"

#include "engine/widgets/Button.h"
#include "house/FurnitureViewParts.h"

namespace quistel {

void SpecialFurnitureUnlockWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    if (Button* confirm = FurnitureViewParts::ButtonAt(GetRoot(), "Panel/BtnConfirm"))
        confirm->AddListener([this] { Close(false); });
}

void SpecialFurnitureUnlockWindow::SetData(const std::string& name, const std::string& desc,
                                           const std::string& icon) {
    Node* root = GetRoot();
    FurnitureViewParts::SetText(root, "Panel/NpcNameBg/NpcName", name);
    FurnitureViewParts::SetText(root, "Panel/DescBg/TextDesc", desc);
    FurnitureViewParts::SetPicture(root, "Panel/NpcBustBg/NpcBust/Image", "jzjj", icon);
}

}  // namespace quistel
