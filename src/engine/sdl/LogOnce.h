#pragma once

#include <string>

namespace quistel {

// Remembers which problems were already logged in this run: a missing file is worth one line,
// not one per frame or one per renderer.
class LogOnce {
public:
    // True the first time a key is seen.
    static bool First(const std::string& key);
};

}  // namespace quistel
