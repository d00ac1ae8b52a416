#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/DrawList.h"
#include "engine/Math.h"

namespace quistel {

class TextMeasurer;

// A block of UTF-8 text drawn in its node's rectangle, broken into lines to fit the width
// when it wraps. Its measured size is what layouts and content fitters use.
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
    // A multiple of the font's line height.
    float lineSpacing = 1;
    bool raycastTarget = false;

    // The lines as they are drawn at a width (this node's width when none is given).
    std::vector<std::string> LinesAt(float width) const;
    std::vector<std::string> Lines() const;
    float LineHeight() const;
    // The height all lines need at a width; no text needs none.
    float PreferredHeight(float width) const;
    float PreferredHeight() const;
    // The width of the longest line when nothing wraps.
    float PreferredWidth() const;

    void Draw(DrawList& list) const override;
    bool CatchesPointer() const override { return raycastTarget; }

  private:
    const std::vector<std::string>& CachedLines(float width) const;

    std::string text_;
    // Breaking is the costly part of measuring, and layouts ask every frame.
    struct Cache {
        std::string text;
        float width = -1;
        float fontSize = 0;
        bool bold = false;
        bool wrap = false;
        const TextMeasurer* measurer = nullptr;
        std::vector<std::string> lines;
        bool valid = false;
    };
    mutable Cache cache_;
    struct WidthCache {
        std::string text;
        float fontSize = 0;
        bool bold = false;
        const TextMeasurer* measurer = nullptr;
        float width = 0;
        bool valid = false;
    };
    mutable WidthCache widthCache_;
};

}  // namespace quistel
