/*
 * Adds the engine's elapsed virtual seconds, rounded down, to a fixed start: from 1000, an engine
 * time of 2.9 reads 1002.
 */
#include "engine/EngineClock.h"

#include <cmath>

#include "engine/Engine.h"

namespace quistel {

std::int64_t EngineClock::UnixSeconds() const {
    return start_ + static_cast<std::int64_t>(std::floor(Engine::Get().Time()));
}

double EngineClock::MonotonicSeconds() const { return Engine::Get().Time(); }

LocalDate EngineClock::ToLocal(std::int64_t unixSeconds) const {
    return SystemClock().ToLocal(unixSeconds);
}

}  // namespace quistel
