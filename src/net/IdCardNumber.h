#pragma once

#include <compare>
#include <optional>
#include <string_view>

#include "base/Clock.h"

namespace quistel {

// A resident identity card number as the real-name form takes it: 18 characters, 17 digits
// and a check character ('0'-'9' or 'X', a lower-case 'x' read as 'X'), with the holder's
// birth date (YYYYMMDD) in characters 7 to 14.
class IdCardNumber {
  public:
    struct Date {
        int year = 0;
        int month = 0;
        int day = 0;
        auto operator<=>(const Date&) const = default;
    };

    // What is wrong with a typed number, the first thing a reader would notice.
    enum class Fault {
        None,
        Empty,
        // Something other than digits and a final 'X'.
        Characters,
        Length,
        CheckCharacter,
        // No such day, before 1900 or after today.
        BirthDate,
    };

    // The check character (ISO 7064 MOD 11-2) of the first 17 digits; nothing when they are
    // not 17 digits.
    static std::optional<char> CheckCharacter(std::string_view first17);
    // The birth date of a well-formed number: right length, digits, check character and a
    // date that exists on the calendar (from 1900 on). Nothing for anything else.
    static std::optional<Date> BirthDate(std::string_view number);
    // What keeps `number` from being a holder's number on `today`; Fault::None when nothing.
    static Fault Check(std::string_view number, const LocalDate& today);
    // Whether the holder has had the 18th birthday on `today`. A number that is not
    // well-formed, or a birth date after today, is not an adult. Someone born on 29 February
    // comes of age on 1 March in a year without one.
    static bool IsAdultOn(std::string_view number, const LocalDate& today);
};

}  // namespace quistel
