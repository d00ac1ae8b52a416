#include "engine/widgets/TextFitter.h"

#include <algorithm>
#include <cmath>

#include "engine/TextMeasurer.h"
#include "engine/Utf8.h"

namespace quistel {

namespace {

constexpr std::string_view kEllipsis = "…";
// More lines than any box shows; keeps a huge box's count a number.
constexpr double kMostLines = 1e9;

float Usable(float value) {
    return std::isfinite(value) && value > 0 ? value : 0;
}

// Sizes that layouts add up carry rounding: a text measured to fit exactly still fits.
bool Within(float need, float room) {
    return need <= room + 0.01f + room * 1e-5f;
}

// How many lines a box height holds: their glyphs, not their leading, must be inside.
std::size_t Capacity(float height, float fontSize, float lineHeight) {
    if (!Within(fontSize, height)) return 0;
    const double more = std::floor((height + 0.01 + height * 1e-5 - fontSize) / lineHeight);
    return static_cast<std::size_t>(std::min(more, kMostLines)) + 1;
}

bool FitsWidth(const std::string& line, float width, const LineBreaker::Style& style,
               const TextMeasurer& measurer) {
    // A line far too wide is known by its first characters; a huge one is never measured whole.
    float sum = 0;
    for (char32_t cp : Utf8::Decode(line)) {
        sum += measurer.Width(Utf8::Encode(cp), style.fontSize, style.bold);
        if (sum > width * 1.1f + style.fontSize) return false;
    }
    return Within(measurer.Width(line, style.fontSize, style.bold), width);
}

bool AllFit(const std::vector<std::string>& lines, std::size_t capacity, float width,
            const LineBreaker::Style& style, const TextMeasurer& measurer) {
    if (lines.size() > capacity) return false;
    return std::all_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return FitsWidth(line, width, style, measurer);
    });
}

float SmallestSize(const TextFitter::Style& style) {
    const float size = style.line.fontSize;
    if (style.fit != TextFit::Shrink) return size;
    const float min = style.minFontSize;
    return std::isfinite(min) && min > 0 ? std::min(min, size) : size * 7 / 10;
}

}  // namespace

TextFitter::Result TextFitter::Fit(std::string_view text, Vec2 box, const Style& style,
                                   const TextMeasurer& measurer) {
    Result out;
    const float fontSize = style.line.fontSize;
    if (text.empty()) return out;
    if (!(fontSize > 0) || !std::isfinite(fontSize)) {
        out.overflowed = true;
        return out;
    }
    const Vec2 room{Usable(box.x), Usable(box.y)};
    const float smallest = SmallestSize(style);
    LineBreaker::Style line = style.line;
    std::size_t capacity = 0;
    for (float size = fontSize;; size = std::max(smallest, std::ceil(size) - 1)) {
        line.fontSize = size;
        out.fontSize = size;
        out.lineHeight = LineHeight(size, style.lineSpacing, measurer);
        capacity = Capacity(room.y, size, out.lineHeight);
        // One line past what the box holds is enough to know the text does not fit.
        out.lines = style.wrap ? LineBreaker::Break(text, room.x, line, measurer, capacity + 1)
                               : LineBreaker::SplitLines(text);
        if (AllFit(out.lines, capacity, room.x, line, measurer)) return out;
        if (size <= smallest) break;
    }

    auto& lines = out.lines;
    const bool hidden = lines.size() > capacity;
    if (hidden) lines.resize(capacity);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if ((hidden && i + 1 == lines.size()) || !FitsWidth(lines[i], room.x, line, measurer))
            lines[i] = Ellipsize(lines[i], room.x, line, measurer);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    out.cut = true;
    out.overflowed = style.fit != TextFit::Ellipsis;
    return out;
}

float TextFitter::LineHeight(float fontSize, float lineSpacing, const TextMeasurer& measurer) {
    const float spacing = std::isfinite(lineSpacing) && lineSpacing >= 0 ? lineSpacing : 1;
    return std::max(fontSize, measurer.LineHeight(fontSize) * spacing);
}

std::string TextFitter::Ellipsize(std::string_view line, float width,
                                  const LineBreaker::Style& style, const TextMeasurer& measurer) {
    const float mark = measurer.Width(kEllipsis, style.fontSize, style.bold);
    if (!Within(mark, width)) return "";
    const auto cps = Utf8::Decode(line);
    std::size_t keep = 0;
    float used = mark;
    while (keep < cps.size()) {
        const float advance = measurer.Width(Utf8::Encode(cps[keep]), style.fontSize, style.bold);
        if (!Within(used + advance, width)) break;
        used += advance;
        ++keep;
    }
    // Nothing that waits for more text stands just before the mark.
    auto shown = [&](std::size_t count) {
        while (count > 0 && (LineBreaker::IsSpace(cps[count - 1]) ||
                             LineBreaker::IsOpeningPunctuation(cps[count - 1])))
            --count;
        return Utf8::Encode(cps, 0, count) + std::string(kEllipsis);
    };
    while (keep > 0 && !Within(measurer.Width(shown(keep), style.fontSize, style.bold), width))
        --keep;
    return shown(keep);
}

}  // namespace quistel
