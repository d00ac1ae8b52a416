#include "engine/widgets/Graphemes.h"

#include <algorithm>

#include "engine/Utf8.h"

namespace quistel {

namespace {

constexpr char32_t kJoiner = 0x200D;

// Code points drawn on the one before them or changing how it looks.
bool Extends(char32_t cp) {
    // Most text is Latin letters or Chinese, which no range below holds.
    if (cp < 0x0300 || (cp > 0x309A && cp < 0xFE00)) return false;
    return (cp <= 0x036F) ||                    // accents
           (cp >= 0x0483 && cp <= 0x0489) ||    // Cyrillic marks
           (cp >= 0x1AB0 && cp <= 0x1AFF) ||    // more accents
           (cp >= 0x1DC0 && cp <= 0x1DFF) ||    // more accents
           cp == 0x200C || cp == kJoiner ||     // (non-)joiners
           (cp >= 0x20D0 && cp <= 0x20FF) ||    // marks for symbols, the keycap
           (cp >= 0x3099 && cp <= 0x309A) ||    // kana voicing marks
           (cp >= 0xFE00 && cp <= 0xFE0F) ||    // variation selectors
           (cp >= 0xFE20 && cp <= 0xFE2F) ||    // half marks
           (cp >= 0x1F3FB && cp <= 0x1F3FF) ||  // skin tones
           (cp >= 0xE0020 && cp <= 0xE007F) ||  // tags of subdivision flags
           (cp >= 0xE0100 && cp <= 0xE01EF);    // more variation selectors
}

bool IsRegionalIndicator(char32_t cp) {
    return cp >= 0x1F1E6 && cp <= 0x1F1FF;
}

}  // namespace

std::vector<std::size_t> Graphemes::Split(std::vector<char32_t>& cps) {
    std::vector<std::size_t> starts;
    starts.reserve(cps.size() + 1);
    std::size_t kept = 0;
    std::size_t length = 0;
    // A regional indicator that waits for the second letter of its flag.
    bool halfFlag = false;
    for (const char32_t cp : cps) {
        const bool extends = Extends(cp);
        if (extends && length >= kMostCodePoints) continue;
        const bool flag = IsRegionalIndicator(cp);
        const bool endsFlag = halfFlag && flag;
        const bool joins = length > 0 && length < kMostCodePoints &&
                           (extends || cps[kept - 1] == kJoiner || endsFlag);
        if (!joins) starts.push_back(kept);
        length = joins ? length + 1 : 1;
        halfFlag = flag ? !endsFlag : halfFlag && extends;
        cps[kept++] = cp;
    }
    cps.resize(kept);
    starts.push_back(kept);
    return starts;
}

std::string Graphemes::Tidy(std::string_view text) {
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text);
    std::vector<char32_t> cps = Utf8::Decode(text);
    const std::size_t decoded = cps.size();
    Split(cps);
    std::size_t bytes = 0;
    for (const char32_t cp : cps) bytes += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    // Nothing left out and every byte part of a character: the text is tidy as it is.
    if (cps.size() == decoded && bytes == text.size()) return std::string(text);
    return Utf8::Encode(cps);
}

}  // namespace quistel
