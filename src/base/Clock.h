#pragma once

#include <cstdint>

namespace quistel {

// Local calendar fields of one moment.
struct LocalDate {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // day of the month, 1..31
    int weekday = 4; // 0 Sunday .. 6 Saturday
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Every reading of time goes through a clock: real in play, set by hand in tests.
class Clock {
public:
    virtual ~Clock() = default;
    // Whole seconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t UnixSeconds() const = 0;
    // Seconds from an arbitrary start that never go back; drives ticks and timers.
    virtual double MonotonicSeconds() const = 0;
    // The local calendar of a Unix time, in this clock's time zone.
    virtual LocalDate ToLocal(std::int64_t unixSeconds) const = 0;
    LocalDate LocalNow() const { return ToLocal(UnixSeconds()); }
};

// The computer's own clock and time zone.
class SystemClock : public Clock {
public:
    std::int64_t UnixSeconds() const override;
    double MonotonicSeconds() const override;
    LocalDate ToLocal(std::int64_t unixSeconds) const override;
};

// A clock that moves only when told; its time zone is a fixed offset from UTC.
class ManualClock : public Clock {
public:
    explicit ManualClock(std::int64_t unixSeconds = 1'700'000'000, int utcOffsetSeconds = 8 * 3600)
        : unix_(unixSeconds), offset_(utcOffsetSeconds) {}
    std::int64_t UnixSeconds() const override { return unix_; }
    double MonotonicSeconds() const override { return monotonic_; }
    LocalDate ToLocal(std::int64_t unixSeconds) const override;

    // Moves both readings forward; a negative step moves only the wall clock (a clock set back).
    void Advance(double seconds);
    void SetUnixSeconds(std::int64_t unixSeconds) { unix_ = unixSeconds; }

private:
    std::int64_t unix_;
    double monotonic_ = 0;
    double fraction_ = 0;
    int offset_;
};

}  // namespace quistel
