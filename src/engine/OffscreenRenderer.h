#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/DrawList.h"
#include "engine/PixelPicture.h"

namespace quistel {

// What the game asks of the graphics backend for pictures it keeps rather than shows: a draw
// list drawn into memory, and a picture as the bytes of a PNG file. The backend installs one;
// without it (unit tests, a run with no renderer) there is none and nothing can be drawn.
class OffscreenRenderer {
  public:
    virtual ~OffscreenRenderer() = default;

    // The installed renderer, or nullptr.
    static OffscreenRenderer* Current();
    // An empty pointer takes the installed one away.
    static void Install(std::shared_ptr<OffscreenRenderer> renderer);

    // Draws the list, laid out on a canvas of width x height units (y up, as the screen), into
    // a picture of that many pixels; nothing when it could not (logged).
    virtual std::optional<PixelPicture> Render(const DrawList& list, int width, int height) = 0;
    // The picture as a PNG file's bytes; nothing when it could not be encoded (logged).
    virtual std::optional<std::string> EncodePng(const PixelPicture& picture) = 0;
};

}  // namespace quistel
