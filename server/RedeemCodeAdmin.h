#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/RewardItems.h"
#include "server/ServerStore.h"

namespace quistel {

// The studio's commands on the redeem codes of a store: adding one, and listing them with
// how often each was redeemed.
class RedeemCodeAdmin {
  public:
    struct Outcome {
        bool ok = false;
        // What happened, in words for the one who asked (the listing itself when ok).
        std::string message;
    };

    // Adds the code (compared as RedeemCodeText::Normalise gives it) with rewards written
    // "ITEM|COUNT;ITEM|COUNT", at most maxRedemptions redemptions in all (none: no bound) and
    // valid from `from` until before `until` (dates as ParseDate reads them; none: no bound).
    // Every item it pays is one of `items`.
    static Outcome Add(ServerStore& store, const std::string& code, const std::string& rewards,
                       std::optional<std::int64_t> maxRedemptions,
                       const std::optional<std::string>& from,
                       const std::optional<std::string>& until, std::int64_t now,
                       const RewardItems& items);
    // Every code as a table, in the order of the codes.
    static Outcome List(ServerStore& store);

    // Unix seconds of "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS" (a space for
    // the "T" too) in UTC, or with an offset after it ("+08:00", "Z"); nothing for any other
    // text or a day that does not exist.
    static std::optional<std::int64_t> ParseDate(const std::string& text);
};

}  // namespace quistel
