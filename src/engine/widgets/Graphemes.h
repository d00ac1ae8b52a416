#pragma once

#include <cstddef>
#include <vector>

namespace quistel {

// What a reader sees as one character may be several code points: a letter with the marks that
// sit on it, an emoji with its variation selector or skin tone, emoji a zero-width joiner puts
// together, the two letters of a flag. Lines break and "…" cuts only between such characters.
class Graphemes {
  public:
    // Where each character of `cps` begins, then cps.size(). Marks with nothing before them
    // make one character of their own.
    static std::vector<std::size_t> Starts(const std::vector<char32_t>& cps);
};

}  // namespace quistel
