/*
 * Compares two draw commands field by field and starts new ones from the state the engine leaves
 * in the list while it walks the nodes. Prepare does not store its result; the caller sets the
 * fields of its kind and hands the command to Add.
 */
#include "engine/DrawList.h"

namespace quistel {

namespace {

bool Same(const Affine2D& x, const Affine2D& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

bool Same(const Rect& x, const Rect& y) {
    return x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h;
}

}  // namespace

bool DrawCommand::operator==(const DrawCommand& o) const {
    // The cheap and most often different fields first: a moved or recoloured item stops there.
    if (kind != o.kind || !Same(transform, o.transform) || !(size == o.size) || !(color == o.color))
        return false;
    // Here clipped is the same on both sides, and the clip rectangles count only if it is true.
    if (cornerRadius != o.cornerRadius || borderWidth != o.borderWidth ||
        !(borderColor == o.borderColor) || clipped != o.clipped || (clipped && !Same(clip, o.clip)))
        return false;
    // Fields of other kinds are ignored: two boxes that differ only in fontSize are equal.
    switch (kind) {
        case Kind::Box:
            return true;
        case Kind::Picture:
            return fillMethod == o.fillMethod && fillAmount == o.fillAmount &&
                   preserveAspect == o.preserveAspect && name == o.name && group == o.group;
        case Kind::Text:
            return fontSize == o.fontSize && lineHeight == o.lineHeight && hAlign == o.hAlign &&
                   vAlign == o.vAlign && bold == o.bold && lines == o.lines;
    }
    return false;
}

DrawCommand DrawList::Prepare(DrawCommand::Kind kind, Vec2 size, Color color) const {
    DrawCommand c;
    c.kind = kind;
    c.transform = currentTransform;
    c.size = size;
    c.color = color.WithAlpha(currentOpacity);
    c.clipped = currentClipped;
    // Copied even when unclipped; the comparison above then skips it.
    c.clip = currentClip;
    return c;
}

}  // namespace quistel
