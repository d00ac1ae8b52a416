#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quistel {

// Copies of a save kept beside it, named after what they are and when they were made
// ("SaveData.json.<what>-20250616T101500Z"); a copy never takes the name of another.
class SaveFileCopies {
  public:
    // Writes text as a new copy of save; its name, or nothing (logged) when it could not be
    // written.
    static std::optional<std::filesystem::path> Keep(const std::filesystem::path& save,
                                                     std::string_view what,
                                                     const std::string& text);
};

}  // namespace quistel
