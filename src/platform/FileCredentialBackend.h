#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/CredentialStore.h"

namespace quistel {

// Secrets in a JSON file that only the player may read: created 0600 in a 0700 folder and
// written atomically. A file that others can read is tightened to 0600 before it is read;
// one that cannot be tightened, or belongs to someone else, is not read at all.
class FileCredentialBackend : public CredentialStore::Backend {
public:
    explicit FileCredentialBackend(std::filesystem::path file);

    std::string Name() const override;
    std::optional<std::string> Lookup(const std::string& key) override;
    bool Store(const std::string& key, const std::string& value) override;
    bool Remove(const std::string& key) override;

    const std::filesystem::path& Path() const { return file_; }

private:
    // The entries on disk; nothing when the file is there but must not or cannot be read.
    std::optional<nlohmann::ordered_json> ReadEntries();
    bool WriteEntries(const nlohmann::ordered_json& entries);

    std::filesystem::path file_;
};

}  // namespace quistel
