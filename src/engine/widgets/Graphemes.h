#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quistel {

// What a reader sees as one character may be several code points: a letter with the marks that
// sit on it, an emoji with its variation selector or skin tone, emoji a zero-width joiner puts
// together, the two letters of a flag. Lines break and "…" cuts only between such characters.
class Graphemes {
  public:
    // No character is longer: the longest emoji a font draws as one take 11 code points.
    static constexpr std::size_t kMostCodePoints = 16;

    // Leaves out of `cps` the marks that would make a character longer than kMostCodePoints
    // (stacked so high they no longer tell anything apart, and the font takes very long to
    // measure them; anything else past it begins a character of its own) and gives where each
    // character begins, then cps.size(). Marks with nothing before them make one character.
    static std::vector<std::size_t> Split(std::vector<char32_t>& cps);
    // The text with those marks left out; broken bytes become U+FFFD.
    static std::string Tidy(std::string_view text);
};

}  // namespace quistel
