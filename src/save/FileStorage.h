#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "save/IFileStorage.h"

namespace quistel {

class FileStorage : public IFileStorage {
public:
    bool SaveString(const std::string& txtText, const std::string& fileName) override;
    std::optional<std::string> LoadString(const std::string& fileName) override;
    bool DeleteFile(const std::string& fileName) override;

    // The folder the files live in.
    static std::filesystem::path Folder();

private:
    // The file for a name, or nothing for a name that would reach outside the folder.
    static std::optional<std::filesystem::path> FileFor(const std::string& fileName);
};

}  // namespace quistel
