/*
 * Keeps one 32-byte key in memory, taken from a hexadecimal file, and uses it to seal and open
 * passwords and to derive a fingerprint. Opening a store goes through the fingerprint check, which
 * loads or makes the key file and then compares. Sealing and opening must agree on the prefix, the
 * byte layout and the associated text, so changing one of these leaves stored passwords
 * unreadable. Failures come back as an empty optional, with a reason text only where a key is
 * being loaded.
 */
#include "server/PasswordCipher.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "net/AuthHelper.h"
#include "platform/Log.h"

namespace quistel {

namespace {

namespace fs = std::filesystem;

// The form of an enciphered password: this prefix, then Base64 of nonce, cipher text and tag.
constexpr std::string_view kPrefix = "g1:";
// Twelve bytes is the nonce length GCM takes by default in OpenSSL, so neither direction sets a
// length on the context; another size here would need that extra call.
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
// Bound into every cipher text, so nothing enciphered elsewhere with the same key passes.
constexpr std::string_view kAssociated = "quistel account password";
// The fingerprint is computed over this text, so changing it makes ForStore refuse the right key
// for each store that kept an older fingerprint.
constexpr std::string_view kFingerprintLabel = "quistel password key";

// The high half of each byte comes first, the order FromKeyFile reads back: 0xa7 becomes "a7".
std::string Hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0xf]);
    }
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads errno, so it must be called before another system call can overwrite it.
std::string SystemReason() {
    return std::strerror(errno);
}

// Writes text to a new file readable by its owner only and links it in as file, so no
// reader ever sees half a key; false with the reason when file is there already (exists set)
// or cannot be written.
bool WriteOwnerOnly(const fs::path& file, const std::string& text, bool& exists,
                    std::string& reason) {
    exists = false;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // The temporary file sits in the target's own folder because a hard link cannot cross file
    // systems.
    std::string pattern = (folder / (file.filename().string() + ".new-XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        reason = SystemReason();
        return false;
    }
    const fs::path temporary = pattern;
    // A short write counts as failure, and the contents are flushed before the file gets its final
    // name.
    bool written = fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
                   write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                   fsync(fd) == 0;
    if (!written) reason = SystemReason();
    close(fd);
    // Unlike a rename, link refuses to replace an existing file, so a key another server put there
    // first stays in force.
    if (written && link(temporary.c_str(), file.c_str()) != 0) {
        exists = errno == EEXIST;
        reason = SystemReason();
        written = false;
    }
    // Only the temporary name goes; after a successful link the contents live on under the final
    // one.
    unlink(temporary.c_str());
    if (written) {
        // Flushing the folder makes the new name itself last through a crash. Its outcome doesn't
        // change the result, as the key is already in place.
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }
    return written;
}

}  // namespace

std::optional<PasswordCipher> PasswordCipher::FromKeyFile(const fs::path& file, bool mayCreate,
                                                          std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = "the password key file " + file.string() + " " + why;
        return std::nullopt;
    };
    if (file.empty()) {
        if (error != nullptr)
            *error = "no password key file is named (the setting /server/store/keyFile)";
        return std::nullopt;
    }
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        if (!mayCreate)
            return fail(
                "is missing, and the store holds passwords enciphered with it: put the file "
                "back (a new key could read none of them)");
        Key key{};
        if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
            return fail("cannot be made: the random generator gave no bytes");
        bool exists = false;
        std::string reason;
        if (WriteOwnerOnly(file, Hex(key.data(), key.size()) + "\n", exists, reason)) {
            Log::Get().info("server: made the password key file {}", file.string());
            return PasswordCipher(key);
        }
        // Another server made it first: both use that one.
        if (!exists) return fail("cannot be made: " + reason);
    }

    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be read: " + SystemReason());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Drops the line end that WriteOwnerOnly's caller adds, or one left by an editor; white space
    // at the front still makes the key invalid.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    Key key{};
    if (text.size() != 2 * key.size())
        return fail("does not hold a key (64 hexadecimal digits)");
    for (std::size_t i = 0; i < key.size(); ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return fail("does not hold a key (64 hexadecimal digits)");
        // Two digits make one byte: "a7" gives 10 * 16 + 7 = 167.
        key[i] = static_cast<unsigned char>(high * 16 + low);
    }
    // Loose permissions are only logged; the key is still used.
    struct stat status {};
    if (stat(file.c_str(), &status) == 0 && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        Log::Get().warn("server: the password key file {} may be read by others than its owner",
                        file.string());
    return PasswordCipher(key);
}

std::optional<PasswordCipher> PasswordCipher::ForStore(
    const fs::path& file, const std::optional<std::string>& fingerprint, std::string* error) {
    // A store that has a fingerprint forbids making a key, since a new one could not open what it
    // holds. Without a fingerprint, whatever valid key the file has is accepted.
    std::optional<PasswordCipher> cipher = FromKeyFile(file, !fingerprint.has_value(), error);
    if (cipher && fingerprint && cipher->Fingerprint() != *fingerprint) {
        if (error != nullptr)
            *error = "the password key file " + file.string() +
                     " holds another key than the one this store's passwords are enciphered "
                     "with: name the right file in /server/store/keyFile";
        return std::nullopt;
    }
    return cipher;
}

std::optional<std::string> PasswordCipher::Encipher(std::string_view password) const {
    // One buffer holds nonce, cipher text and tag in that order. GCM adds no padding, so an 8-byte
    // password takes 12 + 8 + 16 = 36 bytes, with the tag starting at byte 20.
    std::string sealed(kNonceBytes + password.size() + kTagBytes, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    if (RAND_bytes(nonce, static_cast<int>(kNonceBytes)) != 1) return std::nullopt;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    int last = 0;
    // The order matters: the associated text goes in first, with no output buffer, then the
    // password, and the tag exists only after the final step. The second update overwrites length,
    // so the final offset counts password bytes alone.
    const bool done =
        context != nullptr &&
        EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key_.data(), nonce) == 1 &&
        EVP_EncryptUpdate(context, nullptr, &length,
                          reinterpret_cast<const unsigned char*>(kAssociated.data()),
                          static_cast<int>(kAssociated.size())) == 1 &&
        EVP_EncryptUpdate(context, nonce + kNonceBytes, &length,
                          reinterpret_cast<const unsigned char*>(password.data()),
                          static_cast<int>(password.size())) == 1 &&
        EVP_EncryptFinal_ex(context, nonce + kNonceBytes + length, &last) == 1 &&
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                            nonce + kNonceBytes + password.size()) == 1;
    // Freeing accepts null, so a failed allocation needs no branch of its own.
    EVP_CIPHER_CTX_free(context);
    if (!done) return std::nullopt;
    std::string stored(kPrefix);
    stored += AuthHelper::Base64Encode(sealed);
    return stored;
}

std::optional<std::string> PasswordCipher::Decipher(std::string_view stored) const {
    if (!stored.starts_with(kPrefix)) return std::nullopt;
    const std::optional<std::string> sealed = AuthHelper::Base64Decode(stored.substr(kPrefix.size()));
    // Exactly 28 bytes is allowed and stands for an empty password; anything shorter would make
    // the size below wrap around.
    if (!sealed || sealed->size() < kNonceBytes + kTagBytes) return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed->data());
    const std::size_t size = sealed->size() - kNonceBytes - kTagBytes;
    std::string password(size, '\0');
    // The tag is copied because the control call takes a pointer to writable memory, while the
    // decoded bytes are const.
    std::array<unsigned char, kTagBytes> tag{};
    std::memcpy(tag.data(), nonce + kNonceBytes + size, kTagBytes);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    int last = 0;
    // The update writes out plain text before anything is verified; only the final step compares
    // the tag, which must be set by then. The password is therefore returned only when the whole
    // chain succeeded.
    const bool done =
        context != nullptr &&
        EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key_.data(), nonce) == 1 &&
        EVP_DecryptUpdate(context, nullptr, &length,
                          reinterpret_cast<const unsigned char*>(kAssociated.data()),
                          static_cast<int>(kAssociated.size())) == 1 &&
        EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(password.data()), &length,
                          nonce + kNonceBytes, static_cast<int>(size)) == 1 &&
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes),
                            tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(password.data()) + length,
                            &last) == 1;
    EVP_CIPHER_CTX_free(context);
    if (!done) return std::nullopt;
    return password;
}

std::string PasswordCipher::Fingerprint() const {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int size = 0;
    // A keyed hash of a fixed label gives the same value for the same key each time, so it can be
    // compared across starts. SHA-256 yields 32 bytes, hence 64 hexadecimal digits.
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
         reinterpret_cast<const unsigned char*>(kFingerprintLabel.data()), kFingerprintLabel.size(),
         mac.data(), &size);
    return Hex(mac.data(), size);
}

}  // namespace quistel
