/*
 * Turns a group and name into an existing file and reads it whole. LoadText goes through Find,
 * which goes through GroupDir, so a group override affects both.
 */
#include "engine/ResourceLoader.h"

#include <fstream>
#include <sstream>

namespace quistel {

ResourceLoader& ResourceLoader::Get() {
    static ResourceLoader loader;
    return loader;
}

std::filesystem::path ResourceLoader::GroupDir(const std::string& group) const {
    auto it = groupDirs_.find(group);
    if (it != groupDirs_.end()) return it->second;
    return root_ / group;
}

std::optional<std::filesystem::path> ResourceLoader::Find(const std::string& group, const std::string& name) const {
    // An absolute name would replace the folder when joined, and ".." could climb out of it.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return std::nullopt;
    const auto dir = GroupDir(group);
    // The order decides when several files share a stem: "a.csv" wins over "a.json".
    for (const char* ending : {"", ".csv", ".txt", ".json", ".png", ".ogg", ".wav"}) {
        std::error_code ec;
        auto candidate = dir / (name + ending);
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> ResourceLoader::LoadText(const std::string& group, const std::string& name) const {
    auto path = Find(group, name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file only sets the fail bit on text, so it yields an empty string.
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace quistel
