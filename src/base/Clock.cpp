/*
 * Reads the system's clocks and breaks Unix times into calendar fields, by the computer's time
 * zone or by a fixed offset.
 */
#include "base/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace quistel {

namespace {

LocalDate FromTm(const std::tm& tm) {
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

}  // namespace

std::int64_t SystemClock::UnixSeconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::MonotonicSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

LocalDate SystemClock::ToLocal(std::int64_t unixSeconds) const {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return FromTm(tm);
}

LocalDate ManualClock::ToLocal(std::int64_t unixSeconds) const {
    // Shifting first and reading the result as UTC keeps the computer's own zone out: with an
    // offset of 28800, time 0 reads 08:00.
    std::time_t t = static_cast<std::time_t>(unixSeconds + offset_);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return FromTm(tm);
}

void ManualClock::Advance(double seconds) {
    if (seconds > 0) monotonic_ += seconds;
    fraction_ += seconds;
    // Part seconds carry over: two steps of 0.75 move unix_ by 0, then by 1, and leave 0.5.
    double whole = std::trunc(fraction_);
    unix_ += static_cast<std::int64_t>(whole);
    fraction_ -= whole;
}

}  // namespace quistel
