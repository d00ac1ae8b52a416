#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/DrawList.h"
#include "engine/Math.h"
#include "engine/widgets/TextFitter.h"

namespace quistel {

class TextMeasurer;

// A block of UTF-8 text drawn in its node's rectangle, broken into lines at the width when
// it wraps. Its measured size (what layouts and content fitters use) is the whole text at
// its own font size; what it draws is that text fitted to the box as `fit` says.
//
// A label never draws outside its box. A line is inside when it is no wider than the box
// and its glyphs, one font size tall around the middle of the line's height, lie between
// the box's top and bottom: the leading may overlap the edge, so a one-line box needs to be
// one font size high, not one line height. A block of lines taller than its box (by its
// leading) is centred on it whatever `vAlign` says, so the leading overlaps both edges alike.
// A wrap or shrink label that cannot hold its text anyway (at minFontSize for shrink) cuts
// its last visible line with "…" and logs once which node it is.
class Label : public Component {
  public:
    Label() = default;
    explicit Label(std::string text) : text_(std::move(text)) {}

    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    float fontSize = 28;
    Color color{50, 50, 50, 255};
    bool bold = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true;
    TextFit fit = TextFit::Wrap;
    // The smallest size a shrinking label takes; 0 stands for 70 % of fontSize.
    float minFontSize = 0;
    // The last line of wrapped text never holds one character alone (chat bubbles, messages).
    bool balance = false;
    // A multiple of the font's line height; a line is never lower than the font size.
    float lineSpacing = 1;
    bool raycastTarget = false;

    // The lines of the whole text at a width, at fontSize.
    std::vector<std::string> LinesAt(float width) const;
    float LineHeight() const;
    // The height all lines need at a width; no text needs none.
    float PreferredHeight(float width) const;
    float PreferredHeight() const;
    // The width of the longest line when nothing wraps.
    float PreferredWidth() const;
    // What is drawn: the text fitted to this node's box.
    const TextFitter::Result& Fitted() const;

    void Draw(DrawList& list) const override;
    bool CatchesPointer() const override { return raycastTarget; }

  private:
    TextFitter::Style FitStyle() const;
    const std::vector<std::string>& CachedLines(float width) const;

    std::string text_;
    // Breaking and fitting are the costly parts of measuring, and layouts ask every frame.
    struct LinesCache {
        std::string text;
        float width = -1;
        LineBreaker::Style style;
        bool wrap = false;
        const TextMeasurer* measurer = nullptr;
        std::vector<std::string> lines;
        bool valid = false;
    };
    mutable LinesCache lines_;
    struct FitCache {
        std::string text;
        Vec2 box;
        TextFitter::Style style;
        const TextMeasurer* measurer = nullptr;
        TextFitter::Result result;
        bool valid = false;
    };
    mutable FitCache fitted_;
    struct WidthCache {
        std::string text;
        float fontSize = 0;
        bool bold = false;
        const TextMeasurer* measurer = nullptr;
        float width = 0;
        bool valid = false;
    };
    mutable WidthCache width_;
    mutable bool overflowLogged_ = false;
};

}  // namespace quistel
