#pragma once

#include <string>
#include <string_view>

namespace quistel {

// Encoding helpers of the server requests.
class NetUtilsEx {
  public:
    // MD5 of the text's bytes (UTF-8) as 32 lower-case hexadecimal digits; empty (and
    // logged) only if the crypto library cannot give MD5 at all.
    static std::string Md5Sum(std::string_view text);
};

}  // namespace quistel
