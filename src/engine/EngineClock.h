#pragma once

#include <cstdint>

#include "base/Clock.h"

namespace quistel {

// Wall time that moves with the engine's virtual time, in the computer's time zone: headless play starts at the real
// time and then runs as fast as the script asks, so a 900-second wait is 900 seconds of the
// game's calendar too.
class EngineClock : public Clock {
public:
    explicit EngineClock(std::int64_t startUnixSeconds) : start_(startUnixSeconds) {}
    std::int64_t UnixSeconds() const override;
    double MonotonicSeconds() const override;
    LocalDate ToLocal(std::int64_t unixSeconds) const override;

private:
    std::int64_t start_;
};

}  // namespace quistel
