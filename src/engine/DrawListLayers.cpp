#include "engine/DrawListLayers.h"

#include <cmath>

namespace quistel {

namespace {

bool Reaches(const Rect& r, Vec2 canvas) {
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= canvas.x && r.y + r.h >= canvas.y;
}

// An upright item at its own size that reaches every edge of the canvas, its clip too.
bool CoversCanvas(const DrawCommand& cmd, Vec2 canvas) {
    const Affine2D& m = cmd.transform;
    if (m.b != 0 || m.c != 0 || std::abs(std::abs(m.a) - 1) >= 1e-3f ||
        std::abs(std::abs(m.d) - 1) >= 1e-3f)
        return false;
    return Reaches(m.Bounds(cmd.size), canvas) && (!cmd.clipped || Reaches(cmd.clip, canvas));
}

// Square corners and no border that shows.
bool PlainBox(const DrawCommand& cmd) {
    return cmd.kind == DrawCommand::Kind::Box && cmd.cornerRadius <= 0 &&
           (cmd.borderWidth <= 0 || cmd.borderColor.a == 0);
}

bool OpaqueCover(const DrawCommand& cmd, Vec2 canvas, const DrawListLayers::OpaquePicture& opaque) {
    if (cmd.color.a != 255 || !CoversCanvas(cmd, canvas)) return false;
    if (PlainBox(cmd)) return true;
    // A fitted picture leaves bands beside it, and a partly filled one shows only its part.
    if (cmd.kind != DrawCommand::Kind::Picture || cmd.preserveAspect) return false;
    if (cmd.fillMethod != FillMethod::None && !(cmd.fillAmount >= 1)) return false;
    return opaque(cmd);
}

bool Dim(const DrawCommand& cmd, Vec2 canvas) {
    return PlainBox(cmd) && cmd.color.a > 0 && cmd.color.a < 255 && CoversCanvas(cmd, canvas);
}

}  // namespace

DrawListLayers DrawListLayers::Find(const DrawList& list, Vec2 canvas,
                                    const OpaquePicture& opaque) {
    const auto& commands = list.Commands();
    DrawListLayers layers;
    std::size_t i = commands.size();
    for (; i-- > 0;) {
        if (Dim(commands[i], canvas) && !layers.dim) layers.dim = i;
        if (OpaqueCover(commands[i], canvas, opaque)) {
            layers.cover = i;
            break;
        }
    }
    return layers;
}

std::size_t DrawListLayers::BackdropEnd(const DrawList& list) const {
    if (dim) return *dim + 1;
    if (cover && list.Commands()[*cover].kind == DrawCommand::Kind::Picture) return *cover + 1;
    return 0;
}

}  // namespace quistel
