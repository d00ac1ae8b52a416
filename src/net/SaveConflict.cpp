/*
 * Holds the one chooser shared by the whole program and hands conflicts to it; without one, Ask
 * returns false.
 */
#include "net/SaveConflict.h"

#include <utility>

namespace quistel {

namespace {

// Built on first use, so a chooser can be installed even during static initialisation.
SaveConflict::Chooser& ChooserSlot() {
    static SaveConflict::Chooser chooser;
    return chooser;
}

}  // namespace

void SaveConflict::SetChooser(Chooser chooser) {
    ChooserSlot() = std::move(chooser);
}

bool SaveConflict::Ask(const SaveConflict& conflict) {
    const auto& chooser = ChooserSlot();
    return chooser && chooser(conflict);
}

}  // namespace quistel
