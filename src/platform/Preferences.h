#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quistel {

// The device's preferences: small int and text values by key ("LAST_LOGIN_TYPE_LB",
// "closeGuide", ...) that belong to this computer rather than to the save. Kept as the JSON
// file "preferences.json" in the data folder; every change is written at once, atomically.
class Preferences {
public:
    explicit Preferences(std::filesystem::path file);

    // The data folder's preferences; a new app environment gets a new instance.
    static Preferences& Get();
    static void ResetDefault();

    const std::filesystem::path& Path() const { return file_; }

    bool HasKey(const std::string& key) const;
    // A missing key, or one that holds another kind of value, gives the default.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    std::optional<std::string> FindString(const std::string& key) const;

    // Each returns whether the file was written.
    bool SetInt(const std::string& key, int value);
    bool SetString(const std::string& key, const std::string& value);
    bool DeleteKey(const std::string& key);
    bool DeleteAll();

private:
    void Load();
    bool Write();

    std::filesystem::path file_;
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace quistel
