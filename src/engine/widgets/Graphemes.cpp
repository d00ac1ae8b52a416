#include "engine/widgets/Graphemes.h"

#include <algorithm>

#include "engine/Utf8.h"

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

// Walks a text's code points and tells for each whether it belongs to the character before it.
class Walk {
  public:
    bool Joins(char32_t cp) {
        const bool endsFlag = halfFlag_ && IsRegionalIndicator(cp);
        const bool joins = length_ > 0 && length_ < Graphemes::kMostCodePoints &&
                           (Extends(cp) || last_ == kJoiner || endsFlag);
        length_ = joins ? length_ + 1 : 1;
        // A regional indicator waits for the second letter of its flag.
        halfFlag_ = IsRegionalIndicator(cp) ? !endsFlag : halfFlag_ && Extends(cp);
        last_ = cp;
        return joins;
    }
    // A mark that would make the character longer than any may be.
    bool Overflows(char32_t cp) const {
        return length_ >= Graphemes::kMostCodePoints && Extends(cp);
    }

  private:
    std::size_t length_ = 0;
    char32_t last_ = 0;
    bool halfFlag_ = false;
};

}  // namespace

std::vector<std::size_t> Graphemes::Starts(const std::vector<char32_t>& cps) {
    std::vector<std::size_t> starts;
    starts.reserve(cps.size() + 1);
    Walk walk;
    for (std::size_t i = 0; i < cps.size(); ++i)
        if (!walk.Joins(cps[i])) starts.push_back(i);
    starts.push_back(cps.size());
    return starts;
}

std::string Graphemes::Tidy(std::string_view text) {
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text);
    std::vector<char32_t> kept;
    kept.reserve(text.size());
    Walk walk;
    for (char32_t cp : Utf8::Decode(text)) {
        if (walk.Overflows(cp)) continue;
        walk.Joins(cp);
        kept.push_back(cp);
    }
    return Utf8::Encode(kept);
}

}  // namespace quistel
