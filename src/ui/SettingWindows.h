#pragma once

namespace quistel {

// Registers the settings, the redeem-code and the share windows with the window factory, and
// the play-script command expect-audio.
void RegisterSettingWindows();

}  // namespace quistel
