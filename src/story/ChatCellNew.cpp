#include "story/ChatCellNew.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/TextMeasurer.h"
#include "engine/Utf8.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LayoutRebuilder.h"
#include "platform/Log.h"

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
    for (const auto& [box, name] : {std::pair{longBox, "LongBox"}, std::pair{shortBox, "ShortBox"}})
        if (TextOf(box) == nullptr)
            Log::Get().error("聊天气泡模板{}缺少{}{}，这类行的文字显示不出来", root.Name(), name,
                             box == nullptr ? "" : "/Text");
    // Whatever room the template gives a bubble around its text stays there for every text.
    const auto inset = [](Node* box) {
        Label* text = TextOf(box);
        return text != nullptr ? box->RectSize() - text->GetNode().RectSize() : Vec2{};
    };
    shortInset_ = inset(shortBox);
    longInset_ = inset(longBox);
    longFullWidth_ = longBox != nullptr ? longBox->RectSize().x : 0;
}

Label* ChatCellNew::TextOf(Node* box) {
    if (box == nullptr) return nullptr;
    if (Node* text = box->Find("Text")) return text->GetComponent<Label>();
    return box->GetComponent<Label>();
}

float ChatCellNew::FittedLongWidth(const Label& text) const {
    const TextMeasurer& measurer = TextMeasurer::Current();
    const auto widest = [&](const std::vector<std::string>& lines) {
        float most = 0;
        for (const auto& line : lines)
            most = std::max(most, measurer.Width(line, text.fontSize, text.bold));
        return std::ceil(most);
    };
    // A box as narrow as the widest line may break the text anew (a break held back by
    // punctuation, a balanced last line), so it narrows on while it keeps as many lines, until
    // the lines it breaks fill it.
    float width = longFullWidth_ - longInset_.x;
    auto lines = text.LinesAt(width);
    for (float narrower = widest(lines); narrower < width; narrower = widest(lines)) {
        auto broken = text.LinesAt(narrower);
        if (broken.size() != lines.size()) break;
        width = narrower;
        lines = std::move(broken);
    }
    return width + longInset_.x;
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
    if (shown == nullptr) return;
    shown->SetActive(true);
    Label* text = TextOf(shown);
    if (text != nullptr) text->SetText(data.SomeText);
    if (calculateLayout) {
        // A recycled view's long bubble still has the width of the row it showed before.
        if (!isShort) LayoutRebuilder::SetRectSize(*longBox, 0, longFullWidth_);
        LayoutRebuilder::ForceRebuild(GetNode());
        // The shown bubble's own text is measured: a recycled view keeps its other bubble's
        // old text, which says nothing about this row.
        const float textHeight = text != nullptr ? text->GetNode().RectSize().y : 0;
        data.ChatBoxHeight = textHeight + (isShort ? shortInset_.y : longInset_.y);
        data.ChatBoxWidth =
            !isShort && text != nullptr ? FittedLongWidth(*text) : shown->RectSize().x;
        data.CellSize = data.ChatBoxHeight + textBuffer.top + textBuffer.bottom;
    }
    // A row not yet measured keeps the template's sizes.
    if (data.ChatBoxHeight <= 0) return;
    LayoutRebuilder::SetRectSize(*shown, 1, data.ChatBoxHeight);
    if (!isShort) LayoutRebuilder::SetRectSize(*longBox, 0, data.ChatBoxWidth);
}

void ChatCellNew::Start() {
    Bind();
    if (shortBox != nullptr && shortBox->ActiveSelf()) LayoutRebuilder::ForceRebuild(*shortBox);
}

}  // namespace quistel
