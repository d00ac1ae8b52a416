/*
 * Counts lines per window under a mutex and passes on those within the limit, the first one after
 * a gap carrying the number left out.
 */
#include "server/ThrottledLog.h"

#include "platform/Log.h"

namespace quistel {

ThrottledLog::ThrottledLog(std::size_t linesPerWindow, Clock::duration window)
    : linesPerWindow_(linesPerWindow), window_(window) {}

void ThrottledLog::Write(spdlog::level::level_enum level, std::string_view text,
                         Clock::time_point now) {
    std::size_t leftOutBefore = 0;
    {
        std::lock_guard lock(mutex_);
        // A window opens with the first call after the last one ran out. leftOut_ is kept across
        // it, so the count still gets reported.
        if (!started_ || now - windowStart_ >= window_) {
            started_ = true;
            windowStart_ = now;
            written_ = 0;
        }
        if (written_ == linesPerWindow_) {
            ++leftOut_;
            return;
        }
        ++written_;
        leftOutBefore = leftOut_;
        leftOut_ = 0;
    }
    // Logged after the lock is released, so a slow log doesn't hold up other callers.
    if (leftOutBefore > 0)
        Log::Get().log(level, "{} ({} more like it left out of the log)", text, leftOutBefore);
    else
        Log::Get().log(level, "{}", text);
}

}  // namespace quistel
