/*
 * Turns text into uppercase hexadecimal ciphertext and back, using DES-CBC with a key and IV both
 * taken from a SHA-1 digest of the key text. Encrypting derives the key, runs the cipher, then
 * writes the bytes as hex; decrypting reads the hex first, then derives the key and runs the same
 * cipher routine the other way. Derivation has to come before the cipher runs, because it fills
 * the members that the cipher reads. The OpenSSL algorithms are loaded once and shared by all
 * calls, while the static entry points use a fresh helper each time.
 */
#include "save/SecurityHelper.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/AppEnvironment.h"
#include "platform/Log.h"

namespace quistel {

namespace {

// Takes the oldest error from this thread's OpenSSL queue and drops the rest, so a later report
// does not pick up leftovers. The text is empty when nothing was queued.
std::string OpenSslError() {
    char buffer[256] = "";
    unsigned long code = ERR_get_error();
    if (code != 0) ERR_error_string_n(code, buffer, sizeof buffer);
    ERR_clear_error();
    return buffer;
}

// DES lives in OpenSSL's legacy provider. It is loaded into a context of our own so the rest
// of the process (TLS above all) keeps the default set of algorithms.
class CipherLibrary {
public:
    // A failed step leaves its pointer null instead of throwing, so users of Des() and Sha1() have
    // to test for null.
    CipherLibrary() {
        ctx_ = OSSL_LIB_CTX_new();
        if (ctx_ == nullptr) return;
        default_ = OSSL_PROVIDER_load(ctx_, "default");
        legacy_ = OSSL_PROVIDER_load(ctx_, "legacy");
        des_ = EVP_CIPHER_fetch(ctx_, "DES-CBC", nullptr);
        sha1_ = EVP_MD_fetch(ctx_, "SHA1", nullptr);
        if (des_ == nullptr || sha1_ == nullptr)
            Log::Get().error(
                "加密库不可用（OpenSSL 的 legacy 与 default 提供者未能载入 DES-CBC / SHA1）: {}",
                OpenSslError());
    }
    // Released in reverse order of loading: the algorithms come from the providers, and the
    // providers live in the context.
    ~CipherLibrary() {
        EVP_CIPHER_free(des_);
        EVP_MD_free(sha1_);
        if (legacy_ != nullptr) OSSL_PROVIDER_unload(legacy_);
        if (default_ != nullptr) OSSL_PROVIDER_unload(default_);
        OSSL_LIB_CTX_free(ctx_);
    }
    CipherLibrary(const CipherLibrary&) = delete;
    CipherLibrary& operator=(const CipherLibrary&) = delete;

    // Built on first use and kept until the process exits, so a failed load is not tried again.
    static CipherLibrary& Get() {
        static CipherLibrary library;
        return library;
    }

    const EVP_CIPHER* Des() const { return des_; }
    const EVP_MD* Sha1() const { return sha1_; }

private:
    OSSL_LIB_CTX* ctx_ = nullptr;
    OSSL_PROVIDER* default_ = nullptr;
    OSSL_PROVIDER* legacy_ = nullptr;
    EVP_CIPHER* des_ = nullptr;
    EVP_MD* sha1_ = nullptr;
};

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Runs the whole input through DES-CBC one way or the other; nothing when OpenSSL refuses
// (for deciphering: a length that is not whole blocks, or padding that is not PKCS#7).
std::optional<std::string> RunCipher(const std::string& input, const unsigned char* keyBytes,
                                     const unsigned char* iv, bool encrypt) {
    const EVP_CIPHER* des = CipherLibrary::Get().Des();
    if (des == nullptr) return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex2(ctx.get(), des, keyBytes, iv, encrypt ? 1 : 0, nullptr) != 1)
        return std::nullopt;
    // Padding adds 1 to 8 bytes to fill the last 8-byte block, so 16 spare bytes are enough: 10
    // bytes of input encrypt to 16, and 16 encrypt to 24.
    std::vector<unsigned char> out(input.size() + 16);
    int written = 0;
    int tail = 0;
    auto* in = reinterpret_cast<const unsigned char*>(input.data());
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in, static_cast<int>(input.size())) !=
            1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
        // The queue is shared by all OpenSSL use on this thread; an entry left here could be taken
        // for the failure of a later call.
        ERR_clear_error();
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(out.data()),
                       static_cast<std::size_t>(written + tail));
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

SecurityHelper::SecurityHelper()
    : key(AppEnvironment::Get().settings.GetString("/save/cipherKey")) {}

// SHA-1 gives 20 bytes: 0 to 7 become the key, 8 to 15 the IV, and the last four are unused. The
// same text gives the same pair, so the IV need not travel with the ciphertext. An empty keyStr
// selects the configured key.
bool SecurityHelper::DeriveKey(const std::string& keyStr) {
    const EVP_MD* sha1 = CipherLibrary::Get().Sha1();
    if (sha1 == nullptr) return false;
    const std::string& text = keyStr.empty() ? key : keyStr;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, sha1, nullptr) != 1 || length < 16)
        return false;
    std::copy(digest, digest + 8, sKey.begin());
    std::copy(digest + 8, digest + 16, sIV.begin());
    return true;
}

// An empty result means failure: even empty input is padded to one block and gives 16 hex digits.
std::string SecurityHelper::EncryptString(const std::string& inputStr, const std::string& keyStr) {
    std::optional<std::string> cipher;
    if (DeriveKey(keyStr)) cipher = RunCipher(inputStr, sKey.data(), sIV.data(), true);
    if (!cipher) {
        Log::Get().error("加密失败");
        return {};
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(cipher->size() * 2);
    // The unsigned type keeps the shift from giving a negative index for bytes of 0x80 and above.
    for (unsigned char byte : *cipher) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

// Nothing means failure, which keeps it distinct from a text that decrypts to empty.
std::optional<std::string> SecurityHelper::DecryptString(const std::string& inputStr,
                                                         const std::string& keyStr) {
    std::string bytes;
    bytes.reserve(inputStr.size() / 2);
    for (std::size_t i = 0; i + 1 < inputStr.size(); i += 2) {
        int high = HexValue(inputStr[i]);
        int low = HexValue(inputStr[i + 1]);
        if (high < 0 || low < 0) {
            Log::Get().error("解密失败: 密文不是十六进制文本");
            return std::nullopt;
        }
        // The first digit is the high half: "AF" gives 10 * 16 + 15 = 175.
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    if (!DeriveKey(keyStr)) {
        Log::Get().error("解密失败: 加密库不可用");
        return std::nullopt;
    }
    auto plain = RunCipher(bytes, sKey.data(), sIV.data(), false);
    if (!plain) Log::Get().error("解密失败: 密文或密钥不对");
    return plain;
}

std::string SecurityHelper::Encrypt(const std::string& inputStr, const std::string& keyStr) {
    return SecurityHelper().EncryptString(inputStr, keyStr);
}

std::optional<std::string> SecurityHelper::Decrypt(const std::string& inputStr,
                                                   const std::string& keyStr) {
    return SecurityHelper().DecryptString(inputStr, keyStr);
}

}  // namespace quistel
