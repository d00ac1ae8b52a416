/*
 * Shares ownership of one program-wide renderer, held in a function static; Install replaces it
 * and Current lends a raw pointer.
 */
#include "engine/OffscreenRenderer.h"

namespace quistel {

namespace {

std::shared_ptr<OffscreenRenderer>& Slot() {
    static std::shared_ptr<OffscreenRenderer> installed;
    return installed;
}

}  // namespace

OffscreenRenderer* OffscreenRenderer::Current() { return Slot().get(); }

void OffscreenRenderer::Install(std::shared_ptr<OffscreenRenderer> renderer) {
    Slot() = std::move(renderer);
}

}  // namespace quistel
