#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/CredentialStore.h"

namespace quistel {

// Secrets in the desktop's Secret Service (GNOME Keyring, KWallet) through libsecret, under
// the schema "cn.quistel.credentials" with the attributes "key" and "folder". The folder is
// the data folder the entries belong to, so a second data folder (--data-dir, a test run)
// never reads, overwrites or clears the player's own account.
class SecretServiceBackend : public CredentialStore::Backend {
  public:
    explicit SecretServiceBackend(std::string folder);

    // Whether a Secret Service is running on the session bus with its default collection
    // unlocked, so that storing never opens a prompt. Without DBUS_SESSION_BUS_ADDRESS the
    // bus is not touched at all; a bus that does not answer within `timeout` counts as none.
    static bool Available(std::chrono::milliseconds timeout = std::chrono::milliseconds(1500));

    std::string Name() const override;
    std::optional<std::string> Lookup(const std::string& key) override;
    bool Store(const std::string& key, const std::string& value) override;
    bool Remove(const std::string& key) override;

  private:
    std::string folder_;
};

}  // namespace quistel
