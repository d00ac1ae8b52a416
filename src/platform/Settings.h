#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace quistel {

// The values the game is built with (resources/config/defaults.json), overridden member by
// member by the player's settings file. Keys are JSON pointers such as "/save/cipherKey".
class Settings {
public:
    Settings() = default;
    explicit Settings(nlohmann::json values) : values_(std::move(values)) {}

    // Reads the defaults and lays the user's file over them. A broken user file is reported
    // and skipped; broken defaults are a build fault and throw.
    static Settings Load(const std::filesystem::path& defaultsFile, const std::filesystem::path& userFile);

    std::string GetString(const std::string& pointer, const std::string& fallback = "") const;
    long long GetInt(const std::string& pointer, long long fallback = 0) const;
    bool GetBool(const std::string& pointer, bool fallback = false) const;
    bool Has(const std::string& pointer) const;
    void Set(const std::string& pointer, nlohmann::json value);

    const nlohmann::json& Values() const { return values_; }

private:
    const nlohmann::json* Find(const std::string& pointer) const;
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace quistel
