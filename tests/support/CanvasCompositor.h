#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "engine/sdl/SdlHandles.h"

namespace quistel {
class SdlHeadless;
}

namespace quistel::test {

// The colour one draw command lays on points of the canvas, worked out from the command
// alone: a box's fill or border inside its rounded outline, a picture's pixel from its file
// under the point (as far as its fill shows it) tinted by the command's colour, and for a
// picture without a readable file the placeholder, drawn by the renderer itself since its
// colours are the renderer's own. Texts lay nothing: no text is the background of another.
class CanvasCompositor {
  public:
    // What lies under everything: the renderer clears the canvas to black.
    static constexpr Color kCanvas{0, 0, 0, 255};

    CanvasCompositor();
    ~CanvasCompositor();
    CanvasCompositor(const CanvasCompositor&) = delete;
    CanvasCompositor& operator=(const CanvasCompositor&) = delete;

    // One colour per point, with the alpha it is laid with (0 where the command lays nothing).
    std::vector<Color> ColorsAt(const DrawCommand& command, const std::vector<Vec2>& points);

  private:
    static Color BoxAt(const DrawCommand& command, Vec2 local);
    Color PictureAt(const DrawCommand& command, const SDL_Surface& picture, Vec2 local) const;
    std::vector<Color> PlaceholderAt(const DrawCommand& command, const std::vector<Vec2>& points);
    // The picture's pixels as RGBA, or nullptr when there is no file the renderer could read.
    const SDL_Surface* Picture(const std::string& group, const std::string& name);

    std::unordered_map<std::string, SurfacePtr> pictures_;
    std::unique_ptr<SdlHeadless> placeholderScreen_;
};

}  // namespace quistel::test
