#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace quistel {

// Maps a resource (group, name) to a file under the resource folder: group "textasset" and
// name "HouseLv" is resources/textasset/HouseLv.csv. A group can be pointed elsewhere, which
// is how the content checker reads another folder of tables.
class ResourceLoader {
public:
    static ResourceLoader& Get();

    void SetRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& Root() const { return root_; }
    void SetGroupDir(const std::string& group, std::filesystem::path dir) { groupDirs_[group] = std::move(dir); }
    void ClearGroupDir(const std::string& group) { groupDirs_.erase(group); }
    void ClearGroupDirs() { groupDirs_.clear(); }
    // The folder a group was pointed at, or nothing when it follows the root.
    std::optional<std::filesystem::path> GroupOverride(const std::string& group) const {
        auto it = groupDirs_.find(group);
        if (it == groupDirs_.end()) return std::nullopt;
        return it->second;
    }

    std::filesystem::path GroupDir(const std::string& group) const;
    // The file that holds a resource, trying the name as given and then with the known endings.
    std::optional<std::filesystem::path> Find(const std::string& group, const std::string& name) const;
    // A text resource read whole; nothing when it is missing or unreadable.
    std::optional<std::string> LoadText(const std::string& group, const std::string& name) const;

private:
    std::filesystem::path root_ = "resources";
    std::map<std::string, std::filesystem::path> groupDirs_;
};

}  // namespace quistel
