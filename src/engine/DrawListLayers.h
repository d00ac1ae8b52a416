#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "engine/DrawList.h"

namespace quistel {

// Where a frame's full-screen layers lie in its draw list: the last one that covers the whole
// canvas opaquely, under which nothing can show, and the last see-through one above it (a dim
// behind a window). The commands up to either, which stay the same while a window waits over
// them, make a backdrop a backend may keep as one finished picture.
struct DrawListLayers {
    // Whether a picture command's picture exists and has no see-through pixel.
    using OpaquePicture = std::function<bool(const DrawCommand&)>;

    std::optional<std::size_t> cover;
    std::optional<std::size_t> dim;

    static DrawListLayers Find(const DrawList& list, Vec2 canvas, const OpaquePicture& opaque);

    // One past the backdrop's last command: the dim, else a covering picture (drawn scaled), else
    // nothing (0).
    std::size_t BackdropEnd(const DrawList& list) const;
};

}  // namespace quistel
