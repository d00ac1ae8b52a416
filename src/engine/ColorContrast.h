#pragma once

#include <string>
#include <string_view>

#include "engine/Math.h"

namespace quistel {

// How well a text stands out from what is behind it, by the WCAG 2 measure: the relative
// luminance of sRGB colours and the ratio between two of them, from 1 (the same) to 21
// (black on white). Colours here are what the eye gets, so see-through ones are first laid
// over what they cover.
class ColorContrast {
  public:
    // The least ratio a text of the game may have against its background, whatever its size.
    static constexpr double kMinimumTextRatio = 4.5;
    // A lone symbol (a rating star, an arrow, a plus) reads as a picture, not as words; as for
    // any picture that carries meaning, 3:1 makes it out.
    static constexpr double kMinimumSymbolRatio = 3;
    // The least ratio for a line: kMinimumSymbolRatio for one symbol standing alone,
    // kMinimumTextRatio for anything with a letter, a digit or a character of words in it.
    static double MinimumRatioFor(std::string_view line);

    // 0 for black to 1 for white; alpha is ignored.
    static double RelativeLuminance(Color color);
    // The ratio of the lighter colour's luminance to the darker's (each plus 0.05), in either
    // order.
    static double Ratio(Color a, Color b);
    // `top` blended by its alpha over `bottom`, taken as opaque, as the renderer blends: what
    // the eye gets, an opaque colour.
    static Color Over(Color top, Color bottom);
    // "#RRGGBB", or "#RRGGBBAA" when the colour is see-through.
    static std::string Hex(Color color);
};

}  // namespace quistel
