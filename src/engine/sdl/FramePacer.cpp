/*
 * Moves a deadline on by one period per call and returns the time left until it, or zero when it
 * has passed.
 */
#include "engine/sdl/FramePacer.h"

namespace quistel {

double FramePacer::Delay(double now) {
    deadline_ = deadline_ ? *deadline_ + period_ : now + period_;
    if (*deadline_ < now - period_) deadline_ = now;
    return *deadline_ > now ? *deadline_ - now : 0;
}

}  // namespace quistel
