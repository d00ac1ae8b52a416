#pragma once

namespace quistel {

// Chooses SDL's drivers before SDL starts: with no display (or when asked for headless
// play) video goes to the dummy driver, and sound to the dummy one in tests.
class SdlEnvironment {
public:
    static bool HasDisplay();
    static void PrepareHeadless();
};

}  // namespace quistel
