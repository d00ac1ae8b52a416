#include "engine/DrawList.h"

namespace quistel {

DrawCommand DrawList::Prepare(DrawCommand::Kind kind, Vec2 size, Color color) const {
    DrawCommand c;
    c.kind = kind;
    c.transform = currentTransform;
    c.size = size;
    c.color = color.WithAlpha(currentOpacity);
    c.clipped = currentClipped;
    c.clip = currentClip;
    return c;
}

}  // namespace quistel
