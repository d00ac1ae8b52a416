#pragma once

#include <memory>
#include <optional>
#include <string>

namespace quistel {

class Preferences;

// The account secrets ("GUEST_SAVE", "wxinfo") kept away from the plain preferences: in the
// desktop's Secret Service when one answers, otherwise in a file only the player can read.
// Values are never logged.
class CredentialStore {
public:
    static constexpr const char* kGuestKey = "GUEST_SAVE";
    static constexpr const char* kWxKey = "wxinfo";

    // One place secrets can live.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual std::string Name() const = 0;
        virtual std::optional<std::string> Lookup(const std::string& key) = 0;
        virtual bool Store(const std::string& key, const std::string& value) = 0;
        // True when the key is gone afterwards (also when it was never there).
        virtual bool Remove(const std::string& key) = 0;
    };

    // `primary` gets every write; entries found only in `secondary` (the file, when the
    // Secret Service is primary) are moved to it. `plain` is the preferences store to move
    // old entries out of; nullptr means Preferences::Get().
    CredentialStore(std::unique_ptr<Backend> primary, std::unique_ptr<Backend> secondary,
                    Preferences* plain = nullptr);

    // The store for the current data folder: the Secret Service when the session bus has a
    // usable one, otherwise the credentials file. A new app environment gets a new store.
    static CredentialStore& Get();
    static void ResetDefault();

    std::optional<std::string> GetString(const std::string& key);
    bool SetString(const std::string& key, const std::string& value);
    // Removes the entry from every place it may live.
    bool Remove(const std::string& key);
    // Moves both account entries out of the plain preferences.
    void MigrateFromPreferences();

    const Backend& Primary() const { return *primary_; }

private:
    Preferences& Plain() const;
    std::optional<std::string> MigrateKey(const std::string& key);

    std::unique_ptr<Backend> primary_;
    std::unique_ptr<Backend> secondary_;
    Preferences* plain_;
};

}  // namespace quistel
