#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "arch/GameContainer.h"
#include "save/KeyValueFile.h"
#include "save/SaveFileStorage.h"
#include "support/TestEnvironment.h"

namespace quistel::test {

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string FixtureBytes(const std::string& name) {
    return ReadBytes(std::filesystem::path(QUISTEL_TEST_FIXTURES) / "save" / name);
}

// Files in the folder whose names start with `prefix`, other than `except`.
inline std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir,
                                                            const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        auto name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

// A bare container holding the save storage, as the game's own registers it.
class StorageOnlyGame : public GameContainer {
public:
    StorageOnlyGame() {
        RegisterUtility<IStorage>(std::make_shared<SaveFileStorage>());
        InitialiseRegistered();
    }
};

// A temporary data folder with the default save file starting from it.
class SaveFolder {
public:
    SaveFolder() { KeyValueFile::ResetDefault(); }
    ~SaveFolder() { KeyValueFile::ResetDefault(); }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    TestEnvironment env;
    std::filesystem::path SavePath() const { return env.DataDir() / "SaveData.json"; }
    std::filesystem::path BackupPath() const { return env.DataDir() / "SaveData.json.bak"; }
};

}  // namespace quistel::test
