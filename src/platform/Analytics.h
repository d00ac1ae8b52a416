#pragma once

#include <filesystem>
#include <string_view>

namespace quistel {

// The game's event record. A phone build would hand these to an analytics service; on the
// desktop each event is one JSON line ({"time", "event", "value"}) appended to
// "analytics.jsonl" in the data folder, so a tester can read what a session did.
class Analytics {
  public:
    // Appends one event; a file that cannot be written is logged once and the game goes on.
    static void Event(std::string_view name, std::string_view value = {});
    static std::filesystem::path File();
};

}  // namespace quistel
