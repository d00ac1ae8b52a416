#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quistel {

// Enciphers account passwords for the store with the server's own key (AES-256-GCM), which
// lives in a file of its own, never in the database: a copy of the database alone gives no
// password away. The key file holds the key as 64 hexadecimal digits.
class PasswordCipher {
  public:
    // The key in file. When the file is missing and mayCreate, a new random key is written
    // there first, readable by its owner only; two servers making it at once end up with the
    // same one. Nothing, with the reason in error, when there is no usable key.
    static std::optional<PasswordCipher> FromKeyFile(const std::filesystem::path& file,
                                                     bool mayCreate, std::string* error);
    // The key of a store whose passwords were enciphered with the key of this fingerprint
    // (none: the store holds no enciphered password yet, so a missing file may be made).
    // Nothing, with the reason in error, when the file is missing or holds another key.
    static std::optional<PasswordCipher> ForStore(const std::filesystem::path& file,
                                                  const std::optional<std::string>& fingerprint,
                                                  std::string* error);

    // The password as the store keeps it: a fresh random nonce each time, so two accounts
    // with one password do not look alike. Nothing when the random generator fails.
    std::optional<std::string> Encipher(std::string_view password) const;
    // Nothing when stored is not a password this key enciphered (another key, damage).
    std::optional<std::string> Decipher(std::string_view stored) const;

    // A value that names the key without telling it; a store keeps it, so a server given
    // the wrong key file is stopped at opening instead of refusing every login.
    std::string Fingerprint() const;

  private:
    using Key = std::array<unsigned char, 32>;
    explicit PasswordCipher(const Key& key) : key_(key) {}

    Key key_{};
};

}  // namespace quistel
