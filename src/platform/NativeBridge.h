#pragma once

#include <string>
#include <vector>

namespace quistel {

// The bridge to the game's own phone activity (WeChat authorisation, sharing, one-key
// login). A computer has no such activity: every call fails with kNotAvailable, and callers
// take the failure path they would take on a phone whose activity threw.
class NativeBridge {
  public:
    static constexpr const char* kNotAvailable = "not available on this computer";

    struct Result {
        bool ok = false;
        int value = 0;
        // Why the call failed; empty on success.
        std::string error;
    };

    // Whether an activity answers calls at all.
    static bool Available();
    // Calls a method of the activity with text arguments.
    static Result Call(const std::string& method, const std::vector<std::string>& args = {});
};

}  // namespace quistel
