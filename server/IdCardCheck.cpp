#include "server/IdCardCheck.h"

#include <array>
#include <tuple>

namespace quistel {

namespace {

constexpr std::array<int, 17> kWeights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr std::string_view kCheckCharacters = "10X98765432";
// Nobody alive carries a card with an earlier birth year.
constexpr int kEarliestBirthYear = 1900;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    for (char c : text)
        if (!IsDigit(c)) return false;
    return true;
}

int DigitsValue(std::string_view digits) {
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

struct BirthDate {
    int year;
    int month;
    int day;
};

std::optional<BirthDate> ReadBirthDate(std::string_view yyyymmdd) {
    const BirthDate date{DigitsValue(yyyymmdd.substr(0, 4)), DigitsValue(yyyymmdd.substr(4, 2)),
                         DigitsValue(yyyymmdd.substr(6, 2))};
    if (date.year < kEarliestBirthYear) return std::nullopt;
    if (date.month < 1 || date.month > 12) return std::nullopt;
    if (date.day < 1 || date.day > DaysInMonth(date.year, date.month)) return std::nullopt;
    return date;
}

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// U+3000 IDEOGRAPHIC SPACE, what a Chinese input method types for a space.
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

}  // namespace

char IdCardCheck::CheckCharacter(std::string_view first17) {
    if (first17.size() != kWeights.size() || !AllDigits(first17)) return 0;
    int sum = 0;
    for (std::size_t i = 0; i < kWeights.size(); ++i) sum += (first17[i] - '0') * kWeights[i];
    return kCheckCharacters[static_cast<std::size_t>(sum % 11)];
}

std::string_view IdCardCheck::TrimName(std::string_view name) {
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
    if (TrimName(name).empty()) return std::nullopt;
    if (number.size() != 18) return std::nullopt;
    const char expected = CheckCharacter(number.substr(0, 17));
    if (expected == 0 || number[17] != expected) return std::nullopt;

    const std::optional<BirthDate> birth = ReadBirthDate(number.substr(6, 8));
    if (!birth) return std::nullopt;
    const auto born = std::tie(birth->year, birth->month, birth->day);
    if (born > std::tie(today.year, today.month, today.day)) return std::nullopt;

    // Adult from the 18th birthday; someone born on 29 February comes of age on 1 March
    // in a common year.
    const auto comingOfAge = std::make_tuple(birth->year + 18, birth->month, birth->day);
    return Holder{std::make_tuple(today.year, today.month, today.day) >= comingOfAge};
}

}  // namespace quistel
