/*
 * Decides whether a text is narration, meaning one pair of full-width brackets around Chinese
 * words, and explains bracket mistakes that would spoil it. Both public functions first decode and
 * trim the text through Trim, then scan the code points between `from` and `to`. IsNarration gives
 * a plain yes or no, while FindFault returns the first problem with its position counted from 1.
 */
#include "config/NarrationText.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/Utf8.h"

namespace quistel {

namespace {

bool IsBlank(char32_t cp) {
    // U+3000 is the full-width space common in Chinese text.
    return cp == U' ' || cp == U'\t' || cp == U'\r' || cp == U'\n' || cp == U'\u3000';
}

// Narration tells in words; brackets round an emoticon ("（＾▽＾）", "(T_T)") are said.
bool IsChineseCharacter(char32_t cp) {
    // The CJK ideograph blocks only: kana, Latin letters and punctuation do not count as words.
    return (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x3134F);
}

// The code points without the blanks around them, and where the first kept one was.
struct Trimmed {
    std::vector<char32_t> cps;
    // The kept text is the half-open range from `from` up to but not including `to`; First() and
    // Last() need it to be non-empty.
    std::size_t from = 0;
    std::size_t to = 0;
    bool Empty() const { return from == to; }
    char32_t First() const { return cps[from]; }
    char32_t Last() const { return cps[to - 1]; }
    bool HoldsWords() const {
        return std::any_of(cps.begin() + static_cast<std::ptrdiff_t>(from),
                           cps.begin() + static_cast<std::ptrdiff_t>(to), IsChineseCharacter);
    }
};

// The blanks stay in `cps` and only the bounds move, so an index is still a position in the
// untrimmed text, as fault messages need.
Trimmed Trim(std::string_view text) {
    Trimmed t;
    t.cps = Utf8::Decode(text);
    t.to = t.cps.size();
    while (t.from < t.to && IsBlank(t.cps[t.from])) ++t.from;
    while (t.to > t.from && IsBlank(t.cps[t.to - 1])) --t.to;
    return t;
}

std::string At(std::size_t index) {
    return std::to_string(index + 1);
}

}  // namespace

bool NarrationText::IsNarration(std::string_view text) {
    const Trimmed t = Trim(text);
    // The length test comes first because First() and Last() may not be called on an empty range.
    if (t.to - t.from < 2 || t.First() != kOpen || t.Last() != kClose || !t.HoldsWords())
        return false;
    // The bracket that opens the text must be the one its last character closes.
    int depth = 0;
    // In "（甲）乙（丙）" the depth is back to 0 at index 2, before the last index 6, so the text is not
    // narration although it starts and ends with brackets.
    for (std::size_t i = t.from; i < t.to; ++i) {
        if (t.cps[i] == kOpen) ++depth;
        if (t.cps[i] == kClose && --depth == 0) return i == t.to - 1;
    }
    return false;
}

std::optional<NarrationText::Fault> NarrationText::FindFault(std::string_view text) {
    const Trimmed t = Trim(text);
    // Index of the bracket now open, if there is one; kept so that messages can point back to it.
    std::optional<std::size_t> open;
    bool held = false;
    std::size_t runs = 0;
    // Set by a non-blank character outside brackets, which makes the text speech with asides,
    // where several runs are fine.
    bool outsideRuns = false;
    for (std::size_t i = t.from; i < t.to; ++i) {
        const char32_t cp = t.cps[i];
        if (cp == kOpen) {
            if (open)
                return Fault{i + 1, "\"（\" at character " + At(i) +
                                        " opens inside the brackets opened at character " +
                                        At(*open) + "; brackets do not nest"};
            open = i;
            held = false;
        } else if (cp == kClose) {
            if (!open) return Fault{i + 1, "\"）\" at character " + At(i) + " closes no bracket"};
            if (!held)
                return Fault{*open + 1, "the brackets at character " + At(*open) + " hold nothing"};
            open.reset();
            ++runs;
        } else if (open) {
            // Blanks alone do not fill a pair, so "（ ）" is reported as holding nothing.
            held = held || !IsBlank(cp);
        } else if (!IsBlank(cp)) {
            outsideRuns = true;
        }
    }
    if (open) return Fault{*open + 1, "\"（\" at character " + At(*open) + " is never closed"};
    // "（甲）（乙）" has 2 runs and nothing between them, so it is reported; "（甲）乙（丙）" passes because of
    // the 乙 outside.
    if (runs > 1 && !outsideRuns && t.HoldsWords())
        return Fault{t.from + 1,
                     "the text is " + std::to_string(runs) +
                         " bracketed runs, which shows as speech; narration is one run"};
    // An emoticon such as "(T_T)" passes, since it holds no Chinese character.
    if (!t.Empty() && t.First() == U'(' && t.Last() == U')' && t.HoldsWords())
        return Fault{t.from + 1,
                     "the text is wrapped in half-width \"(\" \")\", which shows as speech; "
                     "narration takes the full-width \"（\" \"）\""};
    return std::nullopt;
}

}  // namespace quistel
