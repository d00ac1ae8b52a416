/*
 * Parses decimal seconds and lets the app's clock turn them into local date fields. The way back
 * counts both the given date and the local epoch as plain calendar seconds and subtracts, so a
 * zone offset that is the same at both moments cancels out.
 */
#include "progress/TimeHelper.h"

#include <charconv>
#include <cstdint>

#include "platform/AppEnvironment.h"

namespace quistel {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, so a leap day comes last. 1970-01-01 becomes year 1969 with
    // era 4, yoe 369, mp 10, doy 306 and doe 135080, and the result is 0.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (m + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::int64_t CivilSeconds(const LocalDate& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

const Clock& AppClock() { return *AppEnvironment::Get().clock; }

}  // namespace

LocalDate TimeHelper::GetTime(const std::string& timeStamp) {
    std::int64_t seconds = 0;
    auto [end, ec] = std::from_chars(timeStamp.data(), timeStamp.data() + timeStamp.size(), seconds);
    // Text must be a number to its last character: "12a" parses as 12 but leaves end short, so it
    // counts as 0.
    if (ec != std::errc() || end != timeStamp.data() + timeStamp.size()) seconds = 0;
    return AppClock().ToLocal(seconds);
}

std::string TimeHelper::ConvertDateTime(const LocalDate& time) {
    const std::int64_t epochLocal = CivilSeconds(AppClock().ToLocal(0));
    return std::to_string(CivilSeconds(time) - epochLocal);
}

}  // namespace quistel
