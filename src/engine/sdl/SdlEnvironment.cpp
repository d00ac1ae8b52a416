/*
 * Works through environment variables: an empty display variable counts as no display, video is
 * forced to the dummy driver, and a sound driver already chosen is kept.
 */
#include "engine/sdl/SdlEnvironment.h"

#include <cstdlib>

namespace quistel {

bool SdlEnvironment::HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

void SdlEnvironment::PrepareHeadless() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace quistel
