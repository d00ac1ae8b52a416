#pragma once

#include <memory>
#include <string_view>

namespace quistel {

// How wide text is. The SDL backend measures with the real font; unit tests use the fixed
// metric, so their line breaks do not depend on a font file.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual float Width(std::string_view utf8, float fontSize, bool bold = false) const = 0;
    virtual float LineHeight(float fontSize) const { return fontSize * 1.3f; }

    static const TextMeasurer& Current();
    static void Install(std::shared_ptr<TextMeasurer> measurer);
};

// A wide character (Chinese, full-width punctuation) is one font size wide, anything else half.
class FixedTextMeasurer : public TextMeasurer {
public:
    float Width(std::string_view utf8, float fontSize, bool bold = false) const override;
};

}  // namespace quistel
