#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace quistel {

class TextMeasurer;

// Breaks text into lines no wider than a width, the way Chinese text is set: a line may
// break between any two Chinese characters, runs of Latin letters and digits stay whole
// unless one alone is wider than the line, "\n" always breaks, no line starts with closing
// punctuation and none ends with opening punctuation (spaces between change nothing). A
// character is what a reader sees as one (see Graphemes): an accent or an emoji's parts never
// go apart. A line is measured whole, as it is drawn, so the font's kerning cannot push it
// past the width. Only two kinds of line are wider than the width: a single character wider
// than it, and closing marks that could not move down with anything (they hang past the edge).
class LineBreaker {
  public:
    struct Style {
        float fontSize = 28;
        bool bold = false;
        // When a paragraph takes more than one line, its last line never holds one
        // character alone: the last two lines are balanced instead.
        bool balance = false;
        bool operator==(const Style&) const = default;
    };

    // At most `maxLines` lines, the rest of the text left out: a caller that only asks
    // whether the text fits a box need not break all of a long one.
    static std::vector<std::string> Break(
        std::string_view text, float width, const Style& style, const TextMeasurer& measurer,
        std::size_t maxLines = std::numeric_limits<std::size_t>::max());
    // Only the "\n" breaks, for labels that do not wrap. New lines at the end of the text
    // start no line: there is nothing on it. Lines come tidy (Graphemes::Tidy), as Break's do.
    static std::vector<std::string> SplitLines(std::string_view text);

    // Whether something measured `need` fits `room`. Sizes that layouts add up carry
    // rounding: a text measured to fit exactly still fits.
    static bool Fits(float need, float room);

    // The largest count in [least, most] that `fits`, searched from a guess near it with steps
    // that double, then halve, so a long line is measured whole only a few times. The counts
    // that fit come before those that do not; `least` is taken even when it does not fit.
    template <class Predicate>
    static std::size_t Largest(std::size_t least, std::size_t guess, std::size_t most,
                               Predicate fits);

    static bool IsClosingPunctuation(char32_t cp);
    static bool IsOpeningPunctuation(char32_t cp);
    static bool IsSpace(char32_t cp);
};

template <class Predicate>
std::size_t LineBreaker::Largest(std::size_t least, std::size_t guess, std::size_t most,
                                 Predicate fits) {
    guess = std::clamp(guess, least, most);
    std::size_t good = least;
    std::size_t bad = most + 1;
    if (fits(guess)) {
        good = guess;
        for (std::size_t step = 1; good < most; step *= 2) {
            const std::size_t next = std::min(most, good + step);
            if (!fits(next)) {
                bad = next;
                break;
            }
            good = next;
        }
    } else {
        bad = guess;
        for (std::size_t step = 1; bad > good + step; step *= 2) {
            if (fits(bad - step)) {
                good = bad - step;
                break;
            }
            bad -= step;
        }
    }
    while (bad - good > 1) {
        const std::size_t middle = good + (bad - good) / 2;
        (fits(middle) ? good : bad) = middle;
    }
    return good;
}

}  // namespace quistel
