#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <google/protobuf/message_lite.h>

namespace quistel {

// Encoding helpers of the server requests.
class NetUtilsEx {
  public:
    // The protobuf encoding of the message.
    static std::string Serialize(const google::protobuf::MessageLite& message);

    // The bytes read as a T; nothing when they are not a valid T (cut, garbage, a text field
    // that is not UTF-8). Empty bytes are a valid T with every field at its default.
    template <class T>
    static std::optional<T> Deserialize(const std::string& bytes) {
        T message;
        if (!message.ParseFromString(bytes)) return std::nullopt;
        return message;
    }

    // MD5 of the text's bytes (UTF-8) as 32 lower-case hexadecimal digits; empty (and
    // logged) only if the crypto library cannot give MD5 at all.
    static std::string Md5Sum(std::string_view text);

    // Whole seconds from 1970-01-01 00:00 UTC to the given moment, in decimal. Our clocks
    // already count in those seconds, so the moment is given that way.
    static std::string ConvertDateTime(std::int64_t unixSeconds);
};

}  // namespace quistel
