#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/widgets/LineBreaker.h"

namespace quistel {

class TextMeasurer;

// What a label does when its text is larger than its box.
enum class TextFit {
    // Nothing: the box is meant to hold every line (it is high enough, or a content-size
    // fitter grows it to the text).
    Wrap,
    // The font size steps down, one unit at a time, to the smallest size allowed.
    Shrink,
    // As many lines as the box holds; the last one shown ends with "…".
    Ellipsis,
};

// Lays a text out in a box. A line is inside the box when it is no wider than the box and
// its glyphs (one font size tall, around the middle of its line height) lie between the
// box's top and bottom; the leading around them may overlap the edge. So n lines need
// (n - 1) line heights and one font size. Whatever the fit, what comes out stays inside:
// text that still does not fit is cut after the last line that does, which ends with "…".
class TextFitter {
  public:
    struct Style {
        LineBreaker::Style line;
        // The smallest size a shrinking text takes; 0 or less stands for 70 % of its size.
        float minFontSize = 0;
        // A multiple of the measurer's line height (see LineHeight).
        float lineSpacing = 1;
        // Lines break at the box width; otherwise only at "\n".
        bool wrap = true;
        TextFit fit = TextFit::Wrap;
        bool operator==(const Style&) const = default;
    };

    struct Result {
        std::vector<std::string> lines;
        float fontSize = 0;
        float lineHeight = 0;
        // "…" stands for text that is not shown.
        bool cut = false;
        // A wrap or shrink text did not fit even as small as it may get (and was cut).
        bool overflowed = false;
    };

    static Result Fit(std::string_view text, Vec2 box, const Style& style,
                      const TextMeasurer& measurer);
    // A font size text can be drawn at: a number above zero. Text at any other size is neither
    // measured nor drawn.
    static bool Drawable(float fontSize);
    // The measurer's line height times the spacing, and never less than the font size: lines
    // never overlap, so each line's glyphs lie inside its own height. No height for a font
    // size that is not drawable.
    static float LineHeight(float fontSize, float lineSpacing, const TextMeasurer& measurer);
    // The longest start of `line` that fits the width with "…" after it, cut between
    // characters as a reader sees them; nothing when not even "…" fits.
    static std::string Ellipsize(std::string_view line, float width,
                                 const LineBreaker::Style& style, const TextMeasurer& measurer);
};

}  // namespace quistel
