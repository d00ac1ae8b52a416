#pragma once

#include <string>

#include "base/Clock.h"

namespace quistel {

// Turns Unix seconds as decimal text into a local date-time of the app's clock and back.
class TimeHelper {
public:
    // The local date-time timeStamp seconds after 1970-01-01 00:00 UTC; unreadable text is 0.
    static LocalDate GetTime(const std::string& timeStamp);
    // Whole seconds from the local time of 1970-01-01 00:00 UTC to `time`, as decimal text.
    static std::string ConvertDateTime(const LocalDate& time);
};

}  // namespace quistel
