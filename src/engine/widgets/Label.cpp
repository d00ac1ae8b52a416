/*
 * Measures a label's text for layouts and turns the fitted text into a draw command. Preferred
 * sizes come from the whole text at the label's own font size and take no account of fitting;
 * drawing goes through the fitted result instead. Both paths rest on mutable caches that keep
 * their inputs beside the result and recompute when one differs, so the public fields can be
 * written freely without any invalidation call.
 */
#include "engine/widgets/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/TextMeasurer.h"
#include "engine/widgets/LineBreaker.h"
#include "platform/Log.h"

namespace quistel {

namespace {

// A size that is no number or below zero is no room at all (and stays equal to itself, so
// the caches still hit).
float Room(float size) {
    return std::isfinite(size) && size > 0 ? size : 0;
}

// The start of a text for the log, not cut inside a character.
std::string Excerpt(const std::string& text) {
    constexpr std::size_t kMost = 120;
    if (text.size() <= kMost) return text;
    // Bytes of the form 10xxxxxx continue a character, so the cut steps back to a lead byte. With
    // a three-byte character at 118 to 120, end moves from 120 to 118 and the whole character is
    // left out.
    std::size_t end = kMost;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "…";
}

}  // namespace

TextFitter::Style Label::FitStyle() const {
    TextFitter::Style style;
    style.line = {fontSize, bold, balance};
    style.minFontSize = minFontSize;
    style.lineSpacing = lineSpacing;
    style.wrap = wrap;
    style.fit = fit;
    return style;
}

// The reference points into the one cached entry, so a later call with another width, style or
// text overwrites what it shows. Anything that changes the lines must be part of the comparison,
// or stale lines are returned.
const std::vector<std::string>& Label::CachedLines(float width) const {
    const TextMeasurer& measurer = TextMeasurer::Current();
    const LineBreaker::Style style{fontSize, bold, balance};
    // Without wrapping the width does not matter, so any width hits the cache.
    const float key = wrap ? Room(width) : 0;
    auto& c = lines_;
    if (!c.valid || c.text != text_ || c.width != key || !(c.style == style) || c.wrap != wrap ||
        c.measurer != &measurer) {
        c.lines =
            wrap ? LineBreaker::Break(text_, key, style, measurer) : LineBreaker::SplitLines(text_);
        c.text = text_;
        c.width = key;
        c.style = style;
        c.wrap = wrap;
        c.measurer = &measurer;
        c.valid = true;
    }
    return c.lines;
}

std::vector<std::string> Label::LinesAt(float width) const {
    return CachedLines(width);
}

float Label::LineHeight() const {
    return TextFitter::LineHeight(fontSize, lineSpacing, TextMeasurer::Current());
}

float Label::PreferredHeight(float width) const {
    return static_cast<float>(CachedLines(width).size()) * LineHeight();
}

float Label::PreferredHeight() const {
    return PreferredHeight(GetNode().RectSize().x);
}

float Label::PreferredWidth() const {
    if (!TextFitter::Drawable(fontSize)) return 0;
    const TextMeasurer& measurer = TextMeasurer::Current();
    auto& c = width_;
    if (c.valid && c.text == text_ && c.fontSize == fontSize && c.bold == bold &&
        c.measurer == &measurer)
        return c.width;
    float widest = 0;
    for (const auto& line : LineBreaker::SplitLines(text_))
        widest = std::max(widest, measurer.Width(line, fontSize, bold));
    // The values follow the declaration order of WidthCache; a field added or moved there has to
    // be matched here.
    c = {text_, fontSize, bold, &measurer, widest, true};
    return widest;
}

const TextFitter::Result& Label::Fitted() const {
    const TextMeasurer& measurer = TextMeasurer::Current();
    const Vec2 size = GetNode().RectSize();
    const Vec2 box{Room(size.x), Room(size.y)};
    const TextFitter::Style style = FitStyle();
    auto& c = fitted_;
    if (!c.valid || c.text != text_ || !(c.box == box) || !(c.style == style) ||
        c.measurer != &measurer) {
        c.result = TextFitter::Fit(text_, box, style, measurer);
        c.text = text_;
        c.box = box;
        c.style = style;
        c.measurer = &measurer;
        c.valid = true;
    }
    return c.result;
}

void Label::Draw(DrawList& list) const {
    const TextFitter::Result& fitted = Fitted();
    const Vec2 size = GetNode().RectSize();
    // The flag is never reset, so later texts or box sizes on the same label log nothing more.
    if (fitted.overflowed && !overflowLogged_) {
        overflowLogged_ = true;
        Log::Get().warn(
            "label \"{}\" cannot hold its text in its {} x {} box at font size {}; its last "
            "shown line is cut with \"…\": \"{}\"",
            GetNode().Path(), size.x, size.y, fitted.fontSize > 0 ? fitted.fontSize : fontSize,
            Excerpt(text_));
    }
    if (fitted.lines.empty()) return;
    auto command = list.Prepare(DrawCommand::Kind::Text, size, color);
    command.lines = fitted.lines;
    command.fontSize = fitted.fontSize;
    command.lineHeight = fitted.lineHeight;
    command.hAlign = hAlign;
    const float block = fitted.lineHeight * static_cast<float>(fitted.lines.size());
    // With font size 28, line height 34 and a box 30 high, the block of 34 is centred and passes
    // each edge by 2, while the glyphs keep 1 inside.
    command.vAlign = block > size.y ? VAlign::Middle : vAlign;
    command.bold = bold;
    list.Add(std::move(command));
}

}  // namespace quistel
