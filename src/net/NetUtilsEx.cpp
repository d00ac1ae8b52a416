/*
 * Encodes protobuf messages and times for the server requests and computes MD5 digests through one
 * shared OpenSSL algorithm object.
 */
#include "net/NetUtilsEx.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <array>

#include "platform/Log.h"

namespace quistel {

namespace {

// MD5 comes from OpenSSL's default provider; it is fetched once for the whole run.
class Md5Digest {
  public:
    Md5Digest() : md_(EVP_MD_fetch(nullptr, "MD5", nullptr)) {
        if (md_ == nullptr) {
            char buffer[256] = "";
            ERR_error_string_n(ERR_get_error(), buffer, sizeof buffer);
            // Empties the error queue of this thread, so a later OpenSSL call does not report this
            // failure as its own.
            ERR_clear_error();
            Log::Get().error("加密库不可用（OpenSSL 的 default 提供者未能给出 MD5）: {}", buffer);
        }
    }
    // EVP_MD_free accepts null, so a failed fetch needs no check here.
    ~Md5Digest() { EVP_MD_free(md_); }
    Md5Digest(const Md5Digest&) = delete;
    Md5Digest& operator=(const Md5Digest&) = delete;

    static const EVP_MD* Get() {
        // Built on the first call. A failed fetch is not repeated: later calls get the same null,
        // which Md5Sum checks before use.
        static Md5Digest digest;
        return digest.md_;
    }

  private:
    EVP_MD* md_;
};

}  // namespace

std::string NetUtilsEx::Serialize(const google::protobuf::MessageLite& message) {
    return message.SerializeAsString();
}

std::string NetUtilsEx::ConvertDateTime(std::int64_t unixSeconds) {
    return std::to_string(unixSeconds);
}

std::string NetUtilsEx::Md5Sum(std::string_view text) {
    const EVP_MD* md5 = Md5Digest::Get();
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (md5 == nullptr ||
        EVP_Digest(text.data(), text.size(), digest.data(), &length, md5, nullptr) != 1) {
        Log::Get().error("MD5 计算失败");
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first, so 0x4F gives "4" and then "f".
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

}  // namespace quistel
