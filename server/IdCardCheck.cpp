/*
 * Judges a card number and a name from their text alone, with no lookup and no state kept between
 * calls. The name must have something left after trimming and the number must give a birth date
 * before adulthood is worked out.
 */
#include "server/IdCardCheck.h"

#include "net/IdCardNumber.h"

namespace quistel {

namespace {

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// U+3000 IDEOGRAPHIC SPACE, what a Chinese input method types for a space.
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

}  // namespace

std::string_view IdCardCheck::TrimName(std::string_view name) {
    // Looping lets mixed runs go, such as a tab, a full-width space and a tab. Cutting by bytes
    // never splits a UTF-8 character, as ASCII bytes don't occur inside longer ones.
    for (;;) {
        if (!name.empty() && IsAsciiSpace(name.front()))
            name.remove_prefix(1);
        else if (name.starts_with(kIdeographicSpace))
            name.remove_prefix(kIdeographicSpace.size());
        else
            break;
    }
    for (;;) {
        if (!name.empty() && IsAsciiSpace(name.back()))
            name.remove_suffix(1);
        else if (name.ends_with(kIdeographicSpace))
            name.remove_suffix(kIdeographicSpace.size());
        else
            break;
    }
    return name;
}

std::optional<IdCardCheck::Holder> IdCardCheck::Verify(std::string_view number,
                                                       std::string_view name,
                                                       const LocalDate& today) {
    if (TrimName(name).empty() || number.find('x') != std::string_view::npos) return std::nullopt;
    const std::optional<IdCardNumber::Date> birth = IdCardNumber::BirthDate(number);
    // A birth date equal to today still passes; only a later one is refused.
    if (!birth || *birth > IdCardNumber::Date{today.year, today.month, today.day})
        return std::nullopt;
    return Holder{IdCardNumber::IsAdultOn(number, today)};
}

}  // namespace quistel
