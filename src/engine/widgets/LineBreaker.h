#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quistel {

class TextMeasurer;

// Breaks text into lines no wider than a width, the way Chinese text is set: a line may
// break between any two Chinese characters, runs of Latin letters and digits stay whole
// unless one alone is wider than the line, "\n" always breaks, no line starts with closing
// punctuation and none ends with opening punctuation.
class LineBreaker {
  public:
    static std::vector<std::string> Break(std::string_view text, float width, float fontSize,
                                          const TextMeasurer& measurer, bool bold = false);
    // Only the "\n" breaks, for labels that do not wrap.
    static std::vector<std::string> SplitLines(std::string_view text);

    static bool IsClosingPunctuation(char32_t cp);
    static bool IsOpeningPunctuation(char32_t cp);
};

}  // namespace quistel
