#pragma once

namespace quistel {

// Registers the pass and fail window classes and the outcome play-script commands; called
// once from the scene set-up before the window manager is first used.
void RegisterOutcomeWindows();

}  // namespace quistel
