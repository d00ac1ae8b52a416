#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quistel {

// Copies of a save kept beside it, named after what they are and when they were made
// ("SaveData.json.<what>-20250616T101500Z"); a copy never takes the name of another. Of each
// kind only the newest kKeptPerKind stay: every login on a second computer makes one, and a
// save is a few hundred kilobytes.
class SaveFileCopies {
  public:
    static constexpr int kKeptPerKind = 10;

    // Writes text as a new copy of save; its name, or nothing (logged) when it could not be
    // written. Once it is written, the copies of the same kind with the oldest names beyond
    // kKeptPerKind are removed; never the new one, even when a clock that went back gave it
    // an older name. A failed write removes nothing.
    static std::optional<std::filesystem::path> Keep(const std::filesystem::path& save,
                                                     std::string_view what,
                                                     const std::string& text);
};

}  // namespace quistel
