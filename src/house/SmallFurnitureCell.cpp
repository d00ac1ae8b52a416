/*
 * Fills one row of the collection and passes its tap on. InitData may run many times on one cell
 * as the list reuses it, each time replacing the decoration that OnClick hands to OnDetail.
 */
#include "house/SmallFurnitureCell.h"

#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "house/FurnitureViewParts.h"

namespace quistel {

namespace {

using Parts = FurnitureViewParts;

}  // namespace

void SmallFurnitureCell::Bind() {
    // A second listener would make one tap ask for the detail twice.
    if (bound_) return;
    bound_ = true;
    if (auto* button = GetNode().GetComponent<Button>()) button->AddListener([this] { OnClick(); });
}

void SmallFurnitureCell::InitData(std::shared_ptr<const SmallFurniture> tmpInfo, bool redFlag) {
    Bind();
    if (!tmpInfo) return;
    info_ = std::move(tmpInfo);
    Node* root = &GetNode();
    Parts::SetPicture(root, "IconImage", kPictureGroup, info_->Icon);
    Parts::SetText(root, "NameText", info_->Name);
    Parts::SetText(root, "BuffText", info_->BuffDesc);
    Parts::Show(Parts::At(root, "RedPoint"), redFlag);
}

void SmallFurnitureCell::OnClick() {
    Parts::Show(Parts::At(&GetNode(), "RedPoint"), false);
    if (info_ && OnDetail) OnDetail(info_);
}

}  // namespace quistel
