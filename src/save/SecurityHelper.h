#pragma once

#include <array>
#include <optional>
#include <string>

namespace quistel {

// The cipher of the enciphered object files: DES-CBC with PKCS#7 padding, key and vector
// taken from the SHA-1 of a key text, ciphertext written as upper-case hex.
class SecurityHelper {
public:
    // Takes the built-in key from the settings ("/save/cipherKey").
    SecurityHelper();

    // Empty text when the cipher is not available (logged); an empty `keyStr` means `key`.
    std::string EncryptString(const std::string& inputStr, const std::string& keyStr);
    // Nothing for text that is not our ciphertext (bad hex, wrong key, bad padding); logged.
    std::optional<std::string> DecryptString(const std::string& inputStr,
                                             const std::string& keyStr);

    // The same with a fresh instance.
    static std::string Encrypt(const std::string& inputStr, const std::string& keyStr);
    static std::optional<std::string> Decrypt(const std::string& inputStr,
                                              const std::string& keyStr);

    std::string key;
    // The key and vector of the last call.
    std::array<unsigned char, 8> sKey{};
    std::array<unsigned char, 8> sIV{};

private:
    bool DeriveKey(const std::string& keyStr);
};

}  // namespace quistel
