/*
 * Works out the pictures folder from the environment first and from the text of user-dirs.dirs
 * second. Both routes end in UnlessHome, which turns the home folder into no answer. Paths are
 * compared as text only, so nothing here checks that the folder exists.
 */
#include "platform/PicturesFolder.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/AtomicFile.h"

namespace quistel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kKey = "XDG_PICTURES_DIR";
// A user-dirs.dirs file is a few lines; anything larger is not one.
constexpr std::size_t kMaxFile = 64 * 1024;

std::optional<fs::path> Home() {
    const char* home = std::getenv("HOME");
    // A relative HOME would make the result depend on the current directory, so it counts as
    // unset.
    if (home == nullptr || *home != '/') return std::nullopt;
    return fs::path(home);
}

// The home folder is no pictures folder, however it is written.
std::optional<fs::path> UnlessHome(fs::path folder, const std::optional<fs::path>& home) {
    folder = folder.lexically_normal();
    // "/home/u/." normalises to "/home/u/", which does not equal "/home/u"; the second comparison
    // catches that form.
    if (home && (folder == home->lexically_normal() || folder == (*home / "").lexically_normal()))
        return std::nullopt;
    return folder;
}

}  // namespace

std::optional<fs::path> PicturesFolder::ParseUserDirs(std::string_view text, const fs::path& home) {
    std::optional<fs::path> found;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::string_view rest = std::string_view(line).substr(start);
        if (!rest.starts_with(kKey)) continue;
        rest.remove_prefix(kKey.size());
        // In a lone =" the same quote is both start and end; without the size check, 2 - 3 would
        // wrap around below.
        if (!rest.starts_with("=\"") || !rest.ends_with('"') || rest.size() < 3) continue;
        // ="$HOME/Pictures" is 17 characters long, so 14 are kept from position 2: $HOME/Pictures.
        std::string_view value = rest.substr(2, rest.size() - 3);
        // The later line wins, as the shell that reads the file would have it.
        if (value.starts_with("$HOME/") || value == "$HOME")
            found = home / std::string(value.substr(std::min<std::size_t>(value.size(), 6)));
        else if (value.starts_with('/'))
            found = fs::path(std::string(value));
    }
    return found;
}

std::optional<fs::path> PicturesFolder::FromDesktop() {
    const auto home = Home();
    // An absolute path here settles the matter: even when it names the home folder, the file is
    // not consulted.
    if (const char* named = std::getenv(std::string(kKey).c_str()); named != nullptr && *named == '/')
        return UnlessHome(named, home);
    if (!home) return std::nullopt;
    fs::path config = *home / ".config";
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') config = xdg;
    std::string error;
    const auto text = AtomicFile::ReadAll(config / "user-dirs.dirs", error, kMaxFile);
    if (!text) return std::nullopt;
    auto folder = ParseUserDirs(*text, *home);
    if (!folder) return std::nullopt;
    return UnlessHome(*folder, home);
}

}  // namespace quistel
