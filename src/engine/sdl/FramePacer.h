#pragma once

#include <optional>

namespace quistel {

// Paces a frame loop by the time frames really take, whatever the renderer says about
// waiting for the screen: each frame's deadline is one period after the last one's, and a loop
// that fell more than a period behind starts afresh from now instead of rushing to catch up.
class FramePacer {
  public:
    explicit FramePacer(double period) : period_(period) {}

    // How long to sleep at `now` (seconds of a monotonic clock) to reach the next deadline.
    double Delay(double now);
    // The loop stood still (a minimised window): the next frame counts from now.
    void Restart() { deadline_.reset(); }

  private:
    double period_;
    std::optional<double> deadline_;
};

}  // namespace quistel
