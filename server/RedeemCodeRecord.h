#pragma once

#include <cstdint>
#include <string>

namespace quistel {

// A redeem code as the studio lists it in the server's database.
struct RedeemCodeRecord {
    // As RedeemCodeText::Normalise gives it.
    std::string code;
    // As RedeemCodeText::FormatRewards writes them.
    std::string rewards;
    // How often the code may be redeemed in all, 0 for without end.
    std::int64_t maxRedemptions = 0;
    // Unix seconds from which it may be redeemed, and from which no longer; 0 for no bound.
    std::int64_t validFrom = 0;
    std::int64_t validUntil = 0;
    std::int64_t created = 0;
    // How often it has been redeemed (read only: the store counts it).
    std::int64_t redemptions = 0;
};

// What one redemption came to.
struct CodeRedemption {
    enum class Verdict {
        // Redeemed now: the rewards are to be paid.
        Paid,
        // This account redeemed it before under this very request id: the same rewards again.
        PaidBefore,
        Unknown,
        // This account redeemed it before under another request.
        Used,
        NotYetValid,
        Expired,
        UsedUp,
    };
    Verdict verdict = Verdict::Unknown;
    // With Paid and PaidBefore: the rewards as they were when this account redeemed it.
    std::string rewards;
};

}  // namespace quistel
