/*
 * Two tables of inputs and expected optionals hold RedeemCodeText to its rules: Normalise turns a
 * typed code into its one comparable form, and ParseRewards turns item and count text into pairs.
 * Bad input gives nullopt from both, not a partly read result. Each loop puts the row's input into
 * the trace, so a failing row can be told from its neighbours. The reward test ends by sending a
 * list through FormatRewards and back through the parser.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/RedeemCodeText.h"

namespace quistel {
namespace {

using Reward = RedeemCodeText::Reward;

// std::string's own repeat takes a single char, and a full-width letter is three bytes in UTF-8. A
// count of zero or less gives an empty string.
std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

TEST(RedeemCodeTextTest, ACodeIsComparedTrimmedInCapitalsAndOfOneFormOnly) {
    struct Case {
        std::string typed;
        std::optional<std::string> code;
    };
    // The limit of 32 counts letters after folding, not bytes: 32 full-width letters are 96 bytes
    // and still pass, while 32 plain ones plus one full-width make 33 and are refused. Blanks go
    // only from the ends; one inside refuses the code.
    const Case cases[] = {
        {"gift-2024", "GIFT-2024"},
        {" \tGift_2024\r\n", "GIFT_2024"},
        {"\xE3\x80\x80gift\xE3\x80\x80", "GIFT"},
        {std::string(32, 'a'), std::string(32, 'A')},
        {std::string(33, 'a'), std::nullopt},
        {"", std::nullopt},
        {"\xE3\x80\x80 ", std::nullopt},
        {"gift 2024", std::nullopt},
        {"gift'--", std::nullopt},
        // What an input method types in its full-width mode, and the invisible blanks a
        // code copied from a web page or a chat brings along.
        {"ｇｉｆｔ－２０２４", "GIFT-2024"},
        {"ＧＩＦＴ＿１", "GIFT_1"},
        {"\xC2\xA0gift\xE2\x80\x8B", "GIFT"},
        {"\xEF\xBB\xBF"
         "gift\xC2\xA0\xE3\x80\x80",
         "GIFT"},
        {"\xC2\xA0\xE2\x80\x8B", std::nullopt},
        {"gi\xC2\xA0"
         "ft",
         std::nullopt},
        {"ｇｉｆｔ！", std::nullopt},
        {Repeated("ａ", 32), std::string(32, 'A')},
        {std::string(32, 'a') + "ａ", std::nullopt},
        {std::string("gi\0ft", 5), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(RedeemCodeText::Normalise(c.typed), c.code);
    }
}

TEST(RedeemCodeTextTest, RewardsReadOnlyAsPositiveItemAndCountPairs) {
    struct Case {
        const char* text;
        std::optional<std::vector<Reward>> rewards;
    };
    // 2147483647 is the largest signed 32-bit count, and one more is refused, not wrapped. In the
    // last row each pair is a positive item and count, so the list as a whole is what gets
    // refused.
    const Case cases[] = {
        {"10000|500", std::vector<Reward>{{10000, 500}}},
        {" 10000 | 500 ; 2001|2 ", std::vector<Reward>{{10000, 500}, {2001, 2}}},
        {"1|2147483647", std::vector<Reward>{{1, 2147483647}}},
        {"1|2147483648", std::nullopt},
        {"", std::nullopt},
        {"10000", std::nullopt},
        {"10000|", std::nullopt},
        {"|5", std::nullopt},
        {"10000|0", std::nullopt},
        {"10000|-5", std::nullopt},
        {"10000|5;", std::nullopt},
        {";10000|5", std::nullopt},
        {"10000||5", std::nullopt},
        {"10000|5|6", std::nullopt},
        {"10000|5x", std::nullopt},
        {"1|1;1|1;1|1;1|1;1|1;1|1;1|1;1|1;1|1;1|1;1|1;1|1;1|1;1|1;1|1;1|1;1|1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RedeemCodeText::ParseRewards(c.text), c.rewards);
    }
    const std::vector<Reward> rewards{{10000, 500}, {2001, 2}};
    EXPECT_EQ(RedeemCodeText::ParseRewards(RedeemCodeText::FormatRewards(rewards)), rewards);
}

}  // namespace
}  // namespace quistel
