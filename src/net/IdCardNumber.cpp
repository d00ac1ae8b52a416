/*
 * Validates an 18-character identity number and works out from its birth date whether the holder
 * is an adult. Read does the checking in a fixed order and gives the first fault found, or the
 * birth date; BirthDate, Check and IsAdultOn all build on it. Today's date is passed in, so the
 * results depend on the arguments alone.
 */
#include "net/IdCardNumber.h"

#include <array>

namespace quistel {

namespace {

constexpr std::size_t kLength = 18;
constexpr int kAdultAge = 18;
constexpr int kFirstYear = 1900;

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, as it indexes the table; Read tests it before calling.
int DaysInMonth(int year, int month) {
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDays[static_cast<std::size_t>(month - 1)];
}

int Digits(std::string_view text) {
    int value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

}  // namespace

// Each digit is multiplied by its weight and the sum modulo 11 picks the character. Seventeen ones
// add up to 100, 100 % 11 is 1, and the result is '0'. Wrong length or a non-digit gives nullopt.
std::optional<char> IdCardNumber::CheckCharacter(std::string_view first17) {
    if (first17.size() != kLength - 1) return std::nullopt;
    constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    constexpr std::array<char, 11> kCheck = {'1', '0', 'X', '9', '8', '7', '6', '5', '4', '3', '2'};
    int sum = 0;
    for (std::size_t i = 0; i < first17.size(); ++i) {
        const char c = first17[i];
        if (c < '0' || c > '9') return std::nullopt;
        sum += (c - '0') * kWeights[i];
    }
    return kCheck[static_cast<std::size_t>(sum % 11)];
}

namespace {

struct Reading {
    IdCardNumber::Fault fault = IdCardNumber::Fault::None;
    IdCardNumber::Date birth;
};

// The characters come before the length: a Chinese character is three bytes, and a number
// typed with one must not be told it has the wrong length.
Reading Read(std::string_view number) {
    using Fault = IdCardNumber::Fault;
    if (number.empty()) return {Fault::Empty, {}};
    for (std::size_t i = 0; i < number.size(); ++i) {
        const char c = number[i];
        const bool digit = c >= '0' && c <= '9';
        // X is accepted in last place only, so the digits cut out further down are known to be
        // digits.
        const bool finalX = (c == 'X' || c == 'x') && i + 1 == number.size();
        if (!digit && !finalX) return {Fault::Characters, {}};
    }
    if (number.size() != kLength) return {Fault::Length, {}};
    char last = number.back();
    if (last == 'x') last = 'X';
    if (last != IdCardNumber::CheckCharacter(number.substr(0, kLength - 1)))
        return {Fault::CheckCharacter, {}};
    // Counting from 0, the year starts at position 6, the month at 10 and the day at 12:
    // "20040229" there reads as 29 February 2004.
    const IdCardNumber::Date date{Digits(number.substr(6, 4)), Digits(number.substr(10, 2)),
                                  Digits(number.substr(12, 2))};
    if (date.year < kFirstYear || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > DaysInMonth(date.year, date.month))
        return {Fault::BirthDate, {}};
    return {Fault::None, date};
}

}  // namespace

std::optional<IdCardNumber::Date> IdCardNumber::BirthDate(std::string_view number) {
    const Reading reading = Read(number);
    if (reading.fault != Fault::None) return std::nullopt;
    return reading.birth;
}

IdCardNumber::Fault IdCardNumber::Check(std::string_view number, const LocalDate& today) {
    const Reading reading = Read(number);
    // A birth date equal to today passes; only a later one is a fault.
    if (reading.fault == Fault::None && reading.birth > Date{today.year, today.month, today.day})
        return Fault::BirthDate;
    return reading.fault;
}

// A number with any fault, or a birth date after today, counts as not adult. The 18th birthday
// itself already counts as adult.
bool IdCardNumber::IsAdultOn(std::string_view number, const LocalDate& today) {
    const auto birth = BirthDate(number);
    if (!birth) return false;
    const Date now{today.year, today.month, today.day};
    if (*birth > now) return false;
    const int comingOfAgeYear = birth->year + kAdultAge;
    Date comingOfAge{comingOfAgeYear, birth->month, birth->day};
    // Someone born on 29 February 2004 comes of age on 1 March 2022, as 2022 has no such day.
    if (birth->month == 2 && birth->day == 29 && !IsLeapYear(comingOfAgeYear))
        comingOfAge = {comingOfAgeYear, 3, 1};
    return now >= comingOfAge;
}

}  // namespace quistel
