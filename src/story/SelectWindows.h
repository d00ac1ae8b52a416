#pragma once

namespace quistel {

// Registers the chapter, level and stamina video windows with the window factory, and the
// play-script commands of stamina and videos:
//   expect-stamina N        the stamina service holds N points
//   ad-mode MODE            the desktop ad network answers "fill", "nofill" or "fail" from
//                           now on; loaded videos expire
void RegisterSelectWindows();

}  // namespace quistel
