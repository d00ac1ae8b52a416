#include "story/ChatCellNew.h"

#include "engine/Node.h"
#include "engine/Utf8.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LayoutRebuilder.h"

namespace quistel {

namespace {

constexpr const char* kMyIconGroup = "ChatToSelfIcon";
constexpr const char* kOtherIconGroup = "headicon";

}  // namespace

ChatCellNew::ChatCellNew(std::string cellIdentifier) : cellIdentifier_(std::move(cellIdentifier)) {}

void ChatCellNew::Bind() {
    if (bound_) return;
    bound_ = true;
    Node& root = GetNode();
    longBox = root.Find("LongBox");
    shortBox = root.Find("ShortBox");
    Node* iconNode = root.Find("Icon/Image");
    if (iconNode == nullptr) iconNode = root.Find("Icon");
    icon = iconNode != nullptr ? iconNode->GetComponent<Image>() : nullptr;
}

Label* ChatCellNew::TextOf(Node* box) {
    if (box == nullptr) return nullptr;
    if (Node* text = box->Find("Text")) return text->GetComponent<Label>();
    return box->GetComponent<Label>();
}

void ChatCellNew::SetData(ChatCellData& data, bool calculateLayout) {
    Bind();
    if (icon != nullptr)
        icon->SetPicture(cellIdentifier_ == kMyIdentifier ? kMyIconGroup : kOtherIconGroup,
                         data.Icon);
    if (longBox != nullptr) longBox->SetActive(false);
    if (shortBox != nullptr) shortBox->SetActive(false);
    const bool isShort = Utf8::Decode(data.SomeText).size() < kShortBoxLimit;
    Node* shown = isShort ? shortBox : longBox;
    if (shown != nullptr) {
        shown->SetActive(true);
        if (Label* text = TextOf(shown)) text->SetText(data.SomeText);
    }
    if (calculateLayout) {
        LayoutRebuilder::ForceRebuild(GetNode());
        // The shown bubble's own text is measured: a recycled view keeps its other bubble's
        // old text, which says nothing about this row.
        Label* text = TextOf(shown);
        const float textHeight = text != nullptr ? text->GetNode().RectSize().y : 0;
        const float height = textHeight + kTextExtra;
        if (longBox != nullptr) LayoutRebuilder::SetRectSize(*longBox, 1, height);
        data.ChatBoxHeight = height;
        data.CellSize = height + textBuffer.top + textBuffer.bottom;
    } else if (longBox != nullptr && longBox->ActiveSelf()) {
        LayoutRebuilder::SetRectSize(*longBox, 1, data.ChatBoxHeight);
    }
}

void ChatCellNew::Start() {
    Bind();
    if (shortBox != nullptr && shortBox->ActiveSelf()) LayoutRebuilder::ForceRebuild(*shortBox);
}

}  // namespace quistel
