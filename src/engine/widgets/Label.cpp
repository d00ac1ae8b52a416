#include "engine/widgets/Label.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/TextMeasurer.h"
#include "engine/widgets/LineBreaker.h"

namespace quistel {

const std::vector<std::string>& Label::CachedLines(float width) const {
    const TextMeasurer& measurer = TextMeasurer::Current();
    // Without wrapping the width does not matter, so any width hits the cache.
    const float key = wrap ? width : 0;
    if (!cache_.valid || cache_.text != text_ || cache_.width != key ||
        cache_.fontSize != fontSize || cache_.bold != bold || cache_.wrap != wrap ||
        cache_.measurer != &measurer) {
        cache_.lines = wrap ? LineBreaker::Break(text_, width, fontSize, measurer, bold)
                            : LineBreaker::SplitLines(text_);
        cache_.text = text_;
        cache_.width = key;
        cache_.fontSize = fontSize;
        cache_.bold = bold;
        cache_.wrap = wrap;
        cache_.measurer = &measurer;
        cache_.valid = true;
    }
    return cache_.lines;
}

std::vector<std::string> Label::LinesAt(float width) const {
    return CachedLines(width);
}

std::vector<std::string> Label::Lines() const {
    return CachedLines(GetNode().RectSize().x);
}

float Label::LineHeight() const {
    return TextMeasurer::Current().LineHeight(fontSize) * lineSpacing;
}

float Label::PreferredHeight(float width) const {
    return static_cast<float>(CachedLines(width).size()) * LineHeight();
}

float Label::PreferredHeight() const {
    return PreferredHeight(GetNode().RectSize().x);
}

float Label::PreferredWidth() const {
    const TextMeasurer& measurer = TextMeasurer::Current();
    auto& c = widthCache_;
    if (c.valid && c.text == text_ && c.fontSize == fontSize && c.bold == bold &&
        c.measurer == &measurer)
        return c.width;
    float widest = 0;
    for (const auto& line : LineBreaker::SplitLines(text_))
        widest = std::max(widest, measurer.Width(line, fontSize, bold));
    c = {text_, fontSize, bold, &measurer, widest, true};
    return widest;
}

void Label::Draw(DrawList& list) const {
    if (text_.empty()) return;
    Vec2 size = GetNode().RectSize();
    auto command = list.Prepare(DrawCommand::Kind::Text, size, color);
    command.lines = CachedLines(size.x);
    command.fontSize = fontSize;
    command.lineHeight = LineHeight();
    command.hAlign = hAlign;
    command.vAlign = vAlign;
    command.bold = bold;
    list.Add(std::move(command));
}

}  // namespace quistel
