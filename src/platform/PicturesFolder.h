#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace quistel {

// The folder the desktop keeps the user's pictures in, found as xdg-user-dir finds it: the
// variable XDG_PICTURES_DIR, else its line in user-dirs.dirs under $XDG_CONFIG_HOME (or
// ~/.config). Nothing is run; the file is only read.
class PicturesFolder {
  public:
    // Nothing when the desktop names no pictures folder, or names the home folder itself
    // (which is how a desktop says it has none).
    static std::optional<std::filesystem::path> FromDesktop();

    // The XDG_PICTURES_DIR of a user-dirs.dirs text: a quoted absolute path or one starting
    // "$HOME/"; nothing for any other line.
    static std::optional<std::filesystem::path> ParseUserDirs(std::string_view text,
                                                              const std::filesystem::path& home);
};

}  // namespace quistel
