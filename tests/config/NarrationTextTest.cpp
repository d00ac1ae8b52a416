/*
 * Checks which texts count as narration and which brackets are reported as a fault, with the place
 * the fault names. The two answers are independent: a text with words outside its brackets is no
 * narration, yet has no fault.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/NarrationText.h"

namespace quistel {
namespace {

TEST(NarrationText, OnlyATextThatIsOneBracketedRunIsNarration) {
    struct Case {
        const char* text;
        bool narration;
    };
    // Blanks around the outer brackets, the ideographic space U+3000 among them, do not matter,
    // but the brackets must be the full-width pair: the same words in ASCII brackets are not
    // narration.
    for (const Case& c : {
             Case{"（周六早上八点，隔壁传来“咚咚咚”的敲打声）", true},
             Case{" （重启了三次之后，屏幕彻底黑了）\u3000", true},
             // Nesting is refused by the content check, but read by its outer brackets.
             Case{"（他说（小声）好）", true},
             Case{"……（摘下一边耳机）有事？", false},
             Case{"（喝了一大口）……", false},
             Case{"（敲门）（没人应）", false},
             Case{"(推开门)", false},
             Case{"（推开门", false},
             Case{"推开门）", false},
             Case{"", false},
             // Brackets of nothing but blanks, or round an emoticon, tell nothing.
             Case{"（　）", false},
             Case{"（＾▽＾）", false},
             Case{"（´・ω・｀）", false},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NarrationText::IsNarration(c.text), c.narration);
    }
}

TEST(NarrationText, SoundBracketsAreNoFault) {
    for (const char* text : {"你好！", "（推开门）", "……（摘下一边耳机）有事？",
                             "（敲门）我来了（小声）", "", "（我在便条上写：“周末请保持安静。”）",
                             // An emoticon is said, whatever brackets it wears.
                             "(T_T)", "(^o^)", "（＾▽＾）（＾▽＾）"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(NarrationText::FindFault(text).has_value());
    }
}

TEST(NarrationText, BracketsOfNothingButBlanksHoldNothing) {
    struct Case {
        const char* text;
        std::size_t character;
    };
    // Positions start at 1 and count characters, not bytes: in the second case one three-byte
    // character precedes the bracket, which is therefore at 2. In the third only the first pair is
    // empty, so the fault names 1.
    for (const Case& c :
         {Case{"（ ）", 1}, Case{"好（\u3000\u3000）吧", 2}, Case{"（\t）（推开门）", 1}}) {
        SCOPED_TRACE(c.text);
        const auto fault = NarrationText::FindFault(c.text);
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->what,
                  "the brackets at character " + std::to_string(c.character) + " hold nothing");
    }
}

}  // namespace
}  // namespace quistel
