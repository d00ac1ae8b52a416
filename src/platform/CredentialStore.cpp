/*
 * Reads look in the plain preferences first, then the primary backend, then the secondary, and an
 * entry found outside the primary is moved there on the way. Each move stores the new copy before
 * deleting the old one, so a failed store loses nothing. Get() keeps one store per process, tied
 * to the data folder it was built for.
 */
#include "platform/CredentialStore.h"

#include "platform/AppEnvironment.h"
#include "platform/FileCredentialBackend.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/SecretServiceBackend.h"

namespace quistel {

namespace {

struct DefaultStore {
    std::filesystem::path dataDir;
    std::unique_ptr<CredentialStore> store;
};

// The data folder as the keyring names it: absolute and without "." or ".." steps, so two
// spellings of one folder share their entries.
std::string FolderName(const std::filesystem::path& dataDir) {
    std::error_code ec;
    auto absolute = std::filesystem::weakly_canonical(dataDir, ec);
    // When the path cannot be resolved, the absolute form is used, cleaned up by spelling alone.
    return (ec ? std::filesystem::absolute(dataDir, ec) : absolute).lexically_normal().string();
}

DefaultStore& DefaultSlot() {
    static DefaultStore slot;
    return slot;
}

}  // namespace

CredentialStore::CredentialStore(std::unique_ptr<Backend> primary,
                                 std::unique_ptr<Backend> secondary, Preferences* plain)
    : primary_(std::move(primary)), secondary_(std::move(secondary)), plain_(plain) {}

CredentialStore& CredentialStore::Get() {
    auto& slot = DefaultSlot();
    const auto& dataDir = AppEnvironment::Get().dataDir;
    // Replacing the store destroys the old one, so a reference from an earlier Get() must not be
    // kept across a change of data folder.
    if (!slot.store || slot.dataDir != dataDir) {
        // The file backend is made in both cases: as secondary it lets entries saved while no
        // Secret Service answered be found and moved later.
        auto file = std::make_unique<FileCredentialBackend>(dataDir / "credentials.json");
        if (SecretServiceBackend::Available())
            slot.store = std::make_unique<CredentialStore>(
                std::make_unique<SecretServiceBackend>(FolderName(dataDir)), std::move(file));
        else
            slot.store = std::make_unique<CredentialStore>(std::move(file), nullptr);
        slot.dataDir = dataDir;
    }
    return *slot.store;
}

void CredentialStore::ResetDefault() {
    DefaultSlot() = DefaultStore{};
}

Preferences& CredentialStore::Plain() const {
    return plain_ != nullptr ? *plain_ : Preferences::Get();
}

// Returns the plain text value even when the protected store refused it, so the caller can still
// use it; nothing means the preferences held no usable text.
std::optional<std::string> CredentialStore::MigrateKey(const std::string& key) {
    auto& plain = Plain();
    if (!plain.HasKey(key)) return std::nullopt;
    auto value = plain.FindString(key);
    if (!value) {
        Log::Get().warn("偏好设置中的\"{}\"不是文本，已删除", key);
        plain.DeleteKey(key);
        return std::nullopt;
    }
    // The plain copy is deleted only once the protected one is safely written.
    if (primary_->Store(key, *value)) {
        plain.DeleteKey(key);
        Log::Get().info("已将\"{}\"从偏好设置移到受保护的凭据存储", key);
    } else {
        Log::Get().error("\"{}\"未能移到受保护的凭据存储，暂留在偏好设置中", key);
    }
    return value;
}

void CredentialStore::MigrateFromPreferences() {
    MigrateKey(kGuestKey);
    MigrateKey(kWxKey);
}

std::optional<std::string> CredentialStore::GetString(const std::string& key) {
    // A plain copy wins over both backends, and MigrateKey has by then tried to write it over the
    // primary's entry.
    if (auto plain = MigrateKey(key)) return plain;
    if (auto value = primary_->Lookup(key)) return value;
    if (!secondary_) return std::nullopt;
    auto value = secondary_->Lookup(key);
    // If the primary refuses the value, the secondary keeps its entry and the move is tried again
    // at the next read.
    if (value && primary_->Store(key, *value)) {
        secondary_->Remove(key);
        Log::Get().info("已将\"{}\"从 {} 移到 {}", key, secondary_->Name(), primary_->Name());
    }
    return value;
}

bool CredentialStore::SetString(const std::string& key, const std::string& value) {
    // Returning here leaves any plain copy in place, since nothing newer has been stored.
    if (!primary_->Store(key, value)) return false;
    Log::Get().info("账号凭据保存在: {}", primary_->Name());
    // A stale plain copy would otherwise win over the new value at the next read.
    if (Plain().HasKey(key)) Plain().DeleteKey(key);
    return true;
}

bool CredentialStore::Remove(const std::string& key) {
    bool ok = primary_->Remove(key);
    // The call stands to the left of && so that it runs even after an earlier failure; every place
    // is tried, and the result is true only if all of them succeeded.
    if (secondary_) ok = secondary_->Remove(key) && ok;
    if (Plain().HasKey(key)) ok = Plain().DeleteKey(key) && ok;
    return ok;
}

}  // namespace quistel
