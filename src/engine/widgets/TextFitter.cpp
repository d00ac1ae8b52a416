#include "engine/widgets/TextFitter.h"

#include <algorithm>
#include <cmath>

#include "engine/TextMeasurer.h"
#include "engine/Utf8.h"
#include "engine/widgets/Graphemes.h"

namespace quistel {

namespace {

constexpr std::string_view kEllipsis = "…";
// More lines than any box shows; keeps a huge box's count a number.
constexpr double kMostLines = 1e9;

float Usable(float value) {
    return std::isfinite(value) && value > 0 ? value : 0;
}

// How many lines a box height holds: their glyphs, not their leading, must be inside.
std::size_t Capacity(float height, float fontSize, float lineHeight) {
    if (!LineBreaker::Fits(fontSize, height)) return 0;
    const double more = std::floor((height + 0.01 + height * 1e-5 - fontSize) / lineHeight);
    return static_cast<std::size_t>(std::min(more, kMostLines)) + 1;
}

bool FitsWidth(const std::string& line, float width, const LineBreaker::Style& style,
               const TextMeasurer& measurer) {
    // A line far too wide is known by its first characters; a huge one is never measured whole.
    auto cps = Utf8::Decode(line);
    const auto starts = Graphemes::Split(cps);
    float sum = 0;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        sum +=
            measurer.Width(Utf8::Encode(cps, starts[i], starts[i + 1]), style.fontSize, style.bold);
        if (sum > width * 1.1f + style.fontSize) return false;
    }
    return LineBreaker::Fits(measurer.Width(line, style.fontSize, style.bold), width);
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

// The text laid out at one font size, and whether all of it fits.
struct Layout {
    TextFitter::Result result;
    LineBreaker::Style line;
    std::size_t capacity = 0;
    bool fits = false;
};

Layout LayOut(std::string_view text, Vec2 room, const TextFitter::Style& style, float size,
              const TextMeasurer& measurer) {
    Layout out;
    out.line = style.line;
    out.line.fontSize = size;
    out.result.fontSize = size;
    out.result.lineHeight = TextFitter::LineHeight(size, style.lineSpacing, measurer);
    out.capacity = Capacity(room.y, size, out.result.lineHeight);
    // One line past what the box holds is enough to know the text does not fit.
    out.result.lines = style.wrap
                           ? LineBreaker::Break(text, room.x, out.line, measurer, out.capacity + 1)
                           : LineBreaker::SplitLines(text);
    out.fits = AllFit(out.result.lines, out.capacity, room.x, out.line, measurer);
    return out;
}

// The largest size a text fits at: its own, else one unit smaller each step down to the
// smallest. Smaller text never needs more room, so the sizes that fit come after those that do
// not, and halving the steps finds the first quickly however far apart the sizes are.
Layout Shrunk(std::string_view text, Vec2 room, const TextFitter::Style& style,
              const TextMeasurer& measurer) {
    const float size = style.line.fontSize;
    const float smallest = SmallestSize(style);
    const double top = std::ceil(static_cast<double>(size));
    auto sizeAt = [&](double step) {
        return step == 0 ? size : static_cast<float>(std::max<double>(smallest, top - step));
    };
    auto at = [&](double step) { return LayOut(text, room, style, sizeAt(step), measurer); };
    Layout first = at(0);
    if (first.fits || !(smallest < size)) return first;
    double lastStep = std::ceil(top - static_cast<double>(smallest));
    Layout found = at(lastStep);
    if (!found.fits) return found;
    double tooLarge = 0;
    while (lastStep - tooLarge > 1) {
        const double middle = std::floor((tooLarge + lastStep) / 2);
        if (middle <= tooLarge || middle >= lastStep) break;
        Layout tried = at(middle);
        if (tried.fits) {
            lastStep = middle;
            found = std::move(tried);
        } else {
            tooLarge = middle;
        }
    }
    return found;
}

}  // namespace

bool TextFitter::Drawable(float fontSize) {
    return std::isfinite(fontSize) && fontSize > 0;
}

TextFitter::Result TextFitter::Fit(std::string_view text, Vec2 box, const Style& style,
                                   const TextMeasurer& measurer) {
    if (text.empty()) return {};
    if (!Drawable(style.line.fontSize)) {
        Result out;
        out.overflowed = true;
        return out;
    }
    const Vec2 room{Usable(box.x), Usable(box.y)};
    Layout laid = Shrunk(text, room, style, measurer);
    Result& out = laid.result;
    if (laid.fits) return std::move(out);

    auto& lines = out.lines;
    const bool hidden = lines.size() > laid.capacity;
    if (hidden) lines.resize(laid.capacity);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if ((hidden && i + 1 == lines.size()) || !FitsWidth(lines[i], room.x, laid.line, measurer))
            lines[i] = Ellipsize(lines[i], room.x, laid.line, measurer);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    out.cut = true;
    out.overflowed = style.fit != TextFit::Ellipsis;
    return std::move(out);
}

float TextFitter::LineHeight(float fontSize, float lineSpacing, const TextMeasurer& measurer) {
    if (!Drawable(fontSize)) return 0;
    const float spacing = std::isfinite(lineSpacing) && lineSpacing >= 0 ? lineSpacing : 1;
    return std::max(fontSize, measurer.LineHeight(fontSize) * spacing);
}

std::string TextFitter::Ellipsize(std::string_view line, float width,
                                  const LineBreaker::Style& style, const TextMeasurer& measurer) {
    const float mark = measurer.Width(kEllipsis, style.fontSize, style.bold);
    if (!LineBreaker::Fits(mark, width)) return "";
    auto cps = Utf8::Decode(line);
    const auto starts = Graphemes::Split(cps);
    const std::size_t count = starts.size() - 1;
    auto piece = [&](std::size_t i) { return Utf8::Encode(cps, starts[i], starts[i + 1]); };
    // The characters one by one give a close guess; the line measured whole says how many fit.
    std::size_t guess = 0;
    float used = mark;
    while (guess < count) {
        const float advance = measurer.Width(piece(guess), style.fontSize, style.bold);
        if (!LineBreaker::Fits(used + advance, width)) break;
        used += advance;
        ++guess;
    }
    // Nothing that waits for more text stands just before the mark.
    auto shown = [&](std::size_t kept) {
        while (kept > 0 && (LineBreaker::IsSpace(cps[starts[kept - 1]]) ||
                            LineBreaker::IsOpeningPunctuation(cps[starts[kept - 1]])))
            --kept;
        return Utf8::Encode(cps, 0, starts[kept]) + std::string(kEllipsis);
    };
    return shown(LineBreaker::Largest(0, guess, count, [&](std::size_t kept) {
        return LineBreaker::Fits(measurer.Width(shown(kept), style.fontSize, style.bold), width);
    }));
}

}  // namespace quistel
