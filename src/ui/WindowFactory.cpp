/*
 * Turns a window type into a new object, trying the registered makers first, then the built-in
 * ones, then a plain BaseWindow.
 */
#include "ui/WindowFactory.h"

#include <map>

#include "ui/BaseWindow.h"
#include "ui/TipsWindow.h"

namespace quistel {

namespace {

std::map<WindowType, WindowFactory::Maker>& Makers() {
    // Built on first use, so a Register call made during static initialization already finds the
    // map.
    static std::map<WindowType, WindowFactory::Maker> makers;
    return makers;
}

// The windows of the UI shell itself.
WindowFactory::Maker BuiltIn(WindowType type) {
    if (type == WindowType::TipsWindow) return [] { return std::make_shared<TipsWindow>(); };
    return nullptr;
}

}  // namespace

bool WindowFactory::Has(WindowType type) {
    return Makers().contains(type) || BuiltIn(type) != nullptr;
}

void WindowFactory::Register(WindowType type, Maker maker) {
    if (maker)
        Makers()[type] = std::move(maker);
    else
        Makers().erase(type);
}

std::shared_ptr<BaseWindow> WindowFactory::Make(WindowType type) {
    auto it = Makers().find(type);
    // The maker is copied out of the map, so it stays valid even if running it changes the
    // registration.
    Maker maker = it != Makers().end() ? it->second : BuiltIn(type);
    std::shared_ptr<BaseWindow> made = maker ? maker() : nullptr;
    // A maker that returns null also ends in the plain window, so callers get an object in each
    // case.
    return made ? made : std::make_shared<BaseWindow>();
}

}  // namespace quistel
