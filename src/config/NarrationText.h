#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quistel {

// Narration and stage directions among a level's chat lines. A text that is, apart from blanks
// around it, one run of words in full-width brackets ("（周六早上八点，隔壁传来敲打声）") is
// told, not said: the chat shows it as a centred narration row. A text that holds such a run
// among other words ("……（摘下一边耳机）有事？") stays speech, and so does an emoticon in
// brackets ("（＾▽＾）"): words are Chinese characters.
class NarrationText {
  public:
    static constexpr char32_t kOpen = U'（';
    static constexpr char32_t kClose = U'）';

    static bool IsNarration(std::string_view text);

    // Brackets that would not read the way they were meant: a bracket never closed or closing
    // nothing, brackets inside brackets, brackets holding nothing but blanks, and words in a
    // text of several bracketed runs or wrapped in half-width brackets (which show as speech).
    struct Fault {
        // The character (from 1) where the fault starts.
        std::size_t character = 0;
        std::string what;
    };
    static std::optional<Fault> FindFault(std::string_view text);
};

}  // namespace quistel
