#pragma once

#include <functional>
#include <string>

namespace quistel {

// The desktop's clipboard, which holds text only. The windowed backend installs it; a run
// without a desktop has none.
class Clipboard {
  public:
    // Puts text on the clipboard; false when it could not.
    using SetTextFn = std::function<bool(const std::string& text)>;

    // An empty function takes the clipboard away.
    static void Install(SetTextFn setText);
    static bool Available();
    // False when there is no clipboard or it refused the text.
    static bool SetText(const std::string& text);
};

}  // namespace quistel
