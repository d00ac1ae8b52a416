/*
 * Holds the login and archive helpers: XXTEA encryption over 32-bit words, Base64 both ways, and
 * MD5 digests built from salts. Encryption packs the bytes into words, appends the byte length as
 * a last word and scrambles them all together; decryption runs the rounds backwards and uses that
 * length word to check the result and cut the filling off. A password arrives as Base64 text whose
 * key is the login token of the same time value, so both must be made from the same time and
 * secrets.
 */
#include "net/AuthHelper.h"

#include <array>
#include <limits>
#include <vector>

#include "net/NetUtilsEx.h"
#include "platform/Log.h"

namespace quistel {

namespace {

using Words = std::vector<std::uint32_t>;

constexpr std::uint32_t kDelta = 0x9E3779B9U;

// Packs the lowest byte first, so "abcd" becomes 0x64636261, and fills the last data word with
// zeros. The cast to unsigned char keeps bytes above 0x7F from spreading sign bits over the rest
// of the word.
Words ToWords(std::string_view bytes, bool appendLength) {
    const std::size_t dataWords = (bytes.size() + 3) / 4;
    Words words(dataWords + (appendLength ? 1 : 0), 0);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        words[i / 4] |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]))
                        << (8 * (i % 4));
    if (appendLength) words.back() = static_cast<std::uint32_t>(bytes.size());
    return words;
}

// Undoes the packing; count must not exceed four times the number of words.
std::string ToBytes(const Words& words, std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((words[i / 4] >> (8 * (i % 4))) & 0xFFU);
    return bytes;
}

// Only the first 16 bytes of a key count, and a shorter one is filled up with zeros.
std::array<std::uint32_t, 4> ToKey(std::string_view key) {
    std::array<std::uint32_t, 4> words{};
    const std::size_t used = std::min<std::size_t>(key.size(), 16);
    for (std::size_t i = 0; i < used; ++i)
        words[i / 4] |= static_cast<std::uint32_t>(static_cast<unsigned char>(key[i]))
                        << (8 * (i % 4));
    return words;
}

// Here y is the word after position p and z the one before it, in a ring. Both directions must
// pass the same values for a step, since one adds this result and the other subtracts it.
std::uint32_t Mix(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::size_t p,
                  std::uint32_t e, const std::array<std::uint32_t, 4>& k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void EncipherBlock(Words& v, const std::array<std::uint32_t, 4>& k) {
    const std::size_t n = v.size();
    if (n < 2) return;
    // Short data gets more rounds: 3 words take 6 + 17 = 23, and from 53 words on it is 6.
    std::uint32_t rounds = static_cast<std::uint32_t>(6 + 52 / n);
    std::uint32_t sum = 0;
    std::uint32_t z = v[n - 1];
    while (rounds-- > 0) {
        sum += kDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        for (std::size_t p = 0; p < n; ++p) {
            // The last word's neighbour is v[0], which this round has already changed; deciphering
            // relies on that order.
            const std::uint32_t y = v[(p + 1) % n];
            v[p] += Mix(sum, y, z, p, e, k);
            z = v[p];
        }
    }
}

void DecipherBlock(Words& v, const std::array<std::uint32_t, 4>& k) {
    const std::size_t n = v.size();
    if (n < 2) return;
    std::uint32_t rounds = static_cast<std::uint32_t>(6 + 52 / n);
    // Starts at the sum the last enciphering round used, wrapped to 32 bits, and steps down from
    // there.
    std::uint32_t sum = rounds * kDelta;
    std::uint32_t y = v[0];
    while (rounds-- > 0) {
        const std::uint32_t e = (sum >> 2) & 3;
        // Runs from the last word to the first, so each step sees the neighbours its enciphering
        // step saw.
        for (std::size_t p = n; p-- > 0;) {
            const std::uint32_t z = v[(p + n - 1) % n];
            v[p] -= Mix(sum, y, z, p, e, k);
            y = v[p];
        }
        sum -= kDelta;
    }
}

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string AuthHelper::XXTEA::Encrypt(std::string_view data, std::string_view key) {
    if (data.empty()) return {};
    // The length has to fit the one 32-bit word that carries it.
    if (data.size() > std::numeric_limits<std::uint32_t>::max()) {
        Log::Get().error("XXTEA 加密失败：数据长度 {} 字节超出长度字的范围", data.size());
        return {};
    }
    Words words = ToWords(data, true);
    EncipherBlock(words, ToKey(key));
    return ToBytes(words, words.size() * 4);
}

std::string AuthHelper::XXTEA::Decrypt(std::string_view data, std::string_view key) {
    if (data.empty()) return {};
    // The length word is checked before a single byte is read back: a ciphertext that was
    // cut, padded or never ours must not make us read past the deciphered words.
    if (data.size() % 4 != 0) {
        Log::Get().error("XXTEA 解密失败：密文长度 {} 字节不是 4 的整数倍", data.size());
        return {};
    }
    Words words = ToWords(data, false);
    DecipherBlock(words, ToKey(key));
    // The last word holds the length, so it does not count as data. Four bytes of input leave a
    // capacity of 0 and can only give an empty result.
    const std::size_t capacity = (words.size() - 1) * 4;
    const std::size_t length = words.back();
    // The length may fall short of the capacity by at most the 3 filling bytes. "hello" enciphers
    // to 12 bytes, leaving a capacity of 8, and only lengths 5 to 8 pass.
    if (length > capacity || length + 3 < capacity) {
        Log::Get().error("XXTEA 解密失败：长度字 {} 与数据的 {} 字节不符", length, capacity);
        return {};
    }
    return ToBytes(words, length);
}

std::string AuthHelper::XXTEA::EncryptToBase64(std::string_view data, std::string_view key) {
    return Base64Encode(Encrypt(data, key));
}

std::string AuthHelper::XXTEA::DecryptFromBase64(std::string_view b64Str, std::string_view key) {
    const std::optional<std::string> bytes = Base64Decode(b64Str);
    if (!bytes) {
        Log::Get().error("XXTEA 解密失败：密文不是有效的 Base64 文本");
        return {};
    }
    return Decrypt(*bytes, key);
}

std::string AuthHelper::StringToMD5(std::string_view text) {
    return NetUtilsEx::Md5Sum(text);
}

// The inner digest covers salt1 and the time in decimal; the outer one puts salt2 before it.
// DecryptB64Pwd uses the result as its key.
std::string AuthHelper::LoginToken(std::int64_t t, const LoginSecrets& secrets) {
    return NetUtilsEx::Md5Sum(secrets.salt2 +
                              NetUtilsEx::Md5Sum(secrets.salt1 + std::to_string(t)));
}

// The order of the joined parts belongs to the digest: changing it, or the decimal form of the
// numbers, changes the result.
std::string AuthHelper::PasswordDigest(std::string_view password, std::int64_t UT, std::int32_t UID,
                                       const LoginSecrets& secrets) {
    return NetUtilsEx::Md5Sum(secrets.salt1 + std::string(password) + std::to_string(UT) +
                              std::to_string(UID));
}

std::string AuthHelper::ArchiveCheck(std::string_view archive, std::int64_t version,
                                     const LoginSecrets& secrets) {
    return NetUtilsEx::Md5Sum(secrets.salt1 + std::string(archive) + std::to_string(version));
}

std::int64_t AuthHelper::InitMagic(std::int64_t ut, const LoginSecrets& secrets) {
    return FloorMod(ut, secrets.initModulus) + secrets.initAddend;
}

std::string AuthHelper::DecryptB64Pwd(std::string_view b64Pwd, std::int64_t ut,
                                      const LoginSecrets& secrets) {
    return XXTEA::DecryptFromBase64(b64Pwd, LoginToken(ut, secrets));
}

// Each group of up to 3 bytes gives 4 characters, with "=" for the missing bytes: "M" becomes
// "TQ==".
std::string AuthHelper::Base64Encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]))
                              << 16;
        if (left > 1)
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (left > 2) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 2]));
        text.push_back(kBase64Alphabet[(group >> 18) & 0x3F]);
        text.push_back(kBase64Alphabet[(group >> 12) & 0x3F]);
        text.push_back(left > 1 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=');
        text.push_back(left > 2 ? kBase64Alphabet[group & 0x3F] : '=');
    }
    return text;
}

// Empty text decodes to an empty string, while nullopt means invalid text. Unpadded text and line
// breaks are refused.
std::optional<std::string> AuthHelper::Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // "=" may only close the final quad: "xx==" or "xxx=".
        const std::size_t padding =
            last ? (text[i + 3] == '=' ? (text[i + 2] == '=' ? 2 : 1) : 0) : 0;
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            // Padding still shifts the group, so the real bits end up at the same place as in a
            // full quad: "TQ==" gives 0x4D0000, whose top byte is "M".
            if (j >= 4 - padding) {
                group <<= 6;
                continue;
            }
            const int value = Base64Value(text[i + j]);
            // Also catches "=" in a wrong place, as in "T=Q=", because it has no value in the
            // alphabet.
            if (value < 0) return std::nullopt;
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        bytes.push_back(static_cast<char>((group >> 16) & 0xFFU));
        if (padding < 2) bytes.push_back(static_cast<char>((group >> 8) & 0xFFU));
        if (padding < 1) bytes.push_back(static_cast<char>(group & 0xFFU));
    }
    return bytes;
}

}  // namespace quistel
