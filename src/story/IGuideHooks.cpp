/*
 * Keeps one guide for the whole process in a function-local static, built on first use, so there
 * is an object to call even after a null install.
 */
#include "story/IGuideHooks.h"

namespace quistel {

namespace {

std::shared_ptr<IGuideHooks>& Installed() {
    static std::shared_ptr<IGuideHooks> hooks = std::make_shared<IGuideHooks>();
    return hooks;
}

}  // namespace

IGuideHooks& IGuideHooks::Get() {
    return *Installed();
}

void IGuideHooks::Install(std::shared_ptr<IGuideHooks> hooks) {
    Installed() = hooks ? std::move(hooks) : std::make_shared<IGuideHooks>();
}

}  // namespace quistel
