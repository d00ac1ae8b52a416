/*
 * Keeps one replaceable function for the whole process; SetText tests it first, since calling an
 * empty std::function throws.
 */
#include "engine/Clipboard.h"

namespace quistel {

namespace {

Clipboard::SetTextFn& Slot() {
    static Clipboard::SetTextFn installed;
    return installed;
}

}  // namespace

void Clipboard::Install(SetTextFn setText) { Slot() = std::move(setText); }

bool Clipboard::Available() { return static_cast<bool>(Slot()); }

bool Clipboard::SetText(const std::string& text) { return Slot() && Slot()(text); }

}  // namespace quistel
