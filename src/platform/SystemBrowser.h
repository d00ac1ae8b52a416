#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quistel {

// Opens web pages (the user agreement, the privacy policy) in the desktop's browser. Only
// plain http and https addresses are handed on, and never through a shell: the opener gets
// the address as its one argument. The game does not wait for the browser.
class SystemBrowser {
  public:
    // Starts whatever shows an address that has passed the checks; true when it was started.
    using Launcher = std::function<bool(const std::string& url)>;

    // Refused addresses and a desktop without a display are logged and give false.
    static bool Open(const std::string& url);
    // Why an address is not opened, or nothing when it may be.
    static std::optional<std::string> Refusal(std::string_view url);
    // Replaces the desktop opener (tests); an empty launcher brings it back.
    static void SetLauncher(Launcher launcher);
    // The desktop opener: "xdg-open URL" when a display exists.
    static bool LaunchXdgOpen(const std::string& url);
};

}  // namespace quistel
