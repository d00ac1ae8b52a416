#include "engine/widgets/Graphemes.h"

namespace quistel {

namespace {

constexpr char32_t kJoiner = 0x200D;

// Code points drawn on the one before them or changing how it looks.
bool Extends(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) ||    // accents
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

std::vector<std::size_t> Graphemes::Starts(const std::vector<char32_t>& cps) {
    std::vector<std::size_t> starts;
    starts.reserve(cps.size() + 1);
    // A regional indicator that waits for the second letter of its flag.
    bool halfFlag = false;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const char32_t cp = cps[i];
        const bool endsFlag = halfFlag && IsRegionalIndicator(cp);
        const bool joins = i > 0 && (Extends(cp) || cps[i - 1] == kJoiner || endsFlag);
        if (!joins) starts.push_back(i);
        if (IsRegionalIndicator(cp))
            halfFlag = !endsFlag;
        else if (!Extends(cp))
            halfFlag = false;
    }
    starts.push_back(cps.size());
    return starts;
}

}  // namespace quistel
