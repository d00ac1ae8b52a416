#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quistel {

// What a redeem code, a redemption's request id and a code's rewards look like, to the game
// and to the server alike: anything else is refused before it goes further.
class RedeemCodeText {
  public:
    static constexpr std::size_t kMaxCodeLength = 32;
    static constexpr std::size_t kMinRequestIdLength = 16;
    static constexpr std::size_t kMaxRequestIdLength = 64;
    static constexpr std::size_t kMaxRewards = 16;

    struct Reward {
        int itemId = 0;
        int count = 0;
        bool operator==(const Reward&) const = default;
    };

    // The text without the blanks around it (ASCII ones, the ideographic space an input
    // method types, and the no-break space, zero-width space and byte-order mark that come
    // along with a copied code).
    static std::string_view Trim(std::string_view typed);
    // The code as it is compared: trimmed, full-width forms as their ASCII characters, its
    // letters in upper case. Nothing when it is empty, longer than kMaxCodeLength or holds
    // anything but letters, digits, "-" and "_".
    static std::optional<std::string> Normalise(std::string_view typed);
    // Whether the text is a request id the server takes: kMinRequestIdLength to
    // kMaxRequestIdLength ASCII letters, digits and "-".
    static bool IsRequestId(std::string_view id);

    // Rewards written "ITEM|COUNT;ITEM|COUNT" (item ids and counts positive decimal 32-bit
    // numbers, one to kMaxRewards of them, blanks around the parts allowed); nothing for any
    // other text.
    static std::optional<std::vector<Reward>> ParseRewards(std::string_view text);
    // The form ParseRewards reads, without blanks.
    static std::string FormatRewards(const std::vector<Reward>& rewards);
};

}  // namespace quistel
