#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/LoginSecrets.h"

namespace quistel {

// The derived fields that prove to the server a request comes from the game: digests over
// the shared salts, the init check value and the XXTEA ciphering of secrets in transit.
// Byte strings are held in std::string, as protobuf's bytes fields are.
class AuthHelper {
  public:
    // XXTEA (corrected block TEA) with the protocol's framing: enciphering appends a word
    // holding the plain length, deciphering takes the length from the last word. Only the
    // first 16 key bytes count; a shorter key is zero-filled. Empty input comes back empty.
    class XXTEA {
      public:
        static std::string Encrypt(std::string_view data, std::string_view key);
        // Empty (and logged) for ciphertext that cannot be ours: a size that is not whole
        // words, or a length word that does not fit the data.
        static std::string Decrypt(std::string_view data, std::string_view key);
        static std::string EncryptToBase64(std::string_view data, std::string_view key);
        // Empty (and logged) when b64Str is not Base64 or does not decipher.
        static std::string DecryptFromBase64(std::string_view b64Str, std::string_view key);
    };

    static std::string StringToMD5(std::string_view text);

    // Md5Sum(salt2 + Md5Sum(salt1 + decimal t)).
    static std::string LoginToken(std::int64_t t,
                                  const LoginSecrets& secrets = LoginSecrets::Current());
    // Md5Sum(salt1 + password + decimal UT + decimal UID).
    static std::string PasswordDigest(std::string_view password, std::int64_t UT, std::int32_t UID,
                                      const LoginSecrets& secrets = LoginSecrets::Current());
    // Md5Sum(salt1 + archive + decimal version).
    static std::string ArchiveCheck(std::string_view archive, std::int64_t version,
                                    const LoginSecrets& secrets = LoginSecrets::Current());
    // The init request's check value: ut reduced into [0, modulus), plus the addend.
    static std::int64_t InitMagic(std::int64_t ut,
                                  const LoginSecrets& secrets = LoginSecrets::Current());

    // The account password of a login answer: PWD deciphered with the login token of the
    // answer's own time.
    static std::string DecryptB64Pwd(std::string_view b64Pwd, std::int64_t ut,
                                     const LoginSecrets& secrets = LoginSecrets::Current());

    // Standard alphabet with "=" padding; decoding gives nothing for anything else
    // (a stray character, a missing or misplaced "=", a length that is not whole quads).
    static std::string Base64Encode(std::string_view bytes);
    static std::optional<std::string> Base64Decode(std::string_view text);
};

}  // namespace quistel
