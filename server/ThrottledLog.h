#pragma once

#include <spdlog/spdlog.h>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string_view>

namespace quistel {

// Writes at most a few lines per time window to the game's log and counts the rest, so
// that what clients send cannot decide how fast the log grows. The first line written
// after lines were left out says how many. Thread-safe.
class ThrottledLog {
  public:
    using Clock = std::chrono::steady_clock;

    ThrottledLog(std::size_t linesPerWindow, Clock::duration window);

    void Write(spdlog::level::level_enum level, std::string_view text) {
        Write(level, text, Clock::now());
    }
    void Write(spdlog::level::level_enum level, std::string_view text, Clock::time_point now);

  private:
    const std::size_t linesPerWindow_;
    const Clock::duration window_;
    std::mutex mutex_;
    Clock::time_point windowStart_{};
    std::size_t written_ = 0;
    std::size_t leftOut_ = 0;
    bool started_ = false;
};

}  // namespace quistel
