#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/DrawList.h"
#include "engine/sdl/DrawSettings.h"
#include "engine/sdl/SdlHandles.h"

namespace quistel {

// A frame's backdrop (the commands under a window's dim, or a full-screen picture drawn scaled)
// kept as one finished picture of the whole output, copied in a single opaque pass while the
// same commands come frame after frame. A backdrop is kept only once a second frame brings it
// unchanged, so one that changes every frame (a dim fading in) costs nothing extra.
class BackdropCache {
  public:
    enum class Plan {
        Draw,  // new since the last frame: drawn as usual
        Make,  // the same twice running: drawn into the kept picture, then copied
        Copy,  // already kept
    };

    explicit BackdropCache(SDL_Renderer* renderer) : renderer_(renderer) {}

    Plan Choose(std::span<const DrawCommand> commands, const DrawSettings& settings);
    // Sends drawing into the kept picture; false, drawing staying on the output, when the
    // renderer cannot draw into a texture. The drawing's clip is reset either way.
    bool BeginMaking();
    void EndMaking();
    // The kept picture over the whole output, replacing what is there.
    void Copy();
    // Forgets the picture (a lost device, lost targets).
    void Clear();
    std::uint64_t Made() const { return made_; }

  private:
    SDL_Renderer* renderer_;
    TexturePtr texture_;
    std::vector<DrawCommand> commands_;
    DrawSettings settings_;
    bool held_ = false;
    bool unsupported_ = false;
    std::uint64_t made_ = 0;
};

}  // namespace quistel
