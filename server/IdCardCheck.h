#pragma once

#include <optional>
#include <string_view>

#include "base/Clock.h"

namespace quistel {

// The local server's real-name check: the form of a resident identity card number (18
// characters, 17 digits and the ISO 7064 MOD 11-2 check character, a real birth date that
// is not after today) and a name that is not blank. There is no registry behind it, so a
// well-formed number with any name passes. The game sends the number with an upper-case
// "X"; the server takes only that form.
class IdCardCheck {
  public:
    struct Holder {
        bool adult = false;
    };

    // The holder when the number and the name pass; today is the calendar date the card is
    // judged on (the holder is adult from the 18th birthday on).
    static std::optional<Holder> Verify(std::string_view number, std::string_view name,
                                        const LocalDate& today);

    // The name without the white space around it (ASCII and the full-width space).
    static std::string_view TrimName(std::string_view name);
};

}  // namespace quistel
