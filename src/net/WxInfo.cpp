/*
 * Turns the WeChat account record into JSON text and back. Reading is strict: all three fields
 * must be present with the right type, or no record is returned, so callers never get a
 * half-filled one.
 */
#include "net/WxInfo.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace quistel {

std::string WxInfo::ToJson() const {
    nlohmann::ordered_json json = {{"Name", Name}, {"Uid", Uid}, {"Pwd", Pwd}};
    // A name with invalid UTF-8 would make dump throw; the replace handler writes U+FFFD for the
    // bad bytes instead. The -1 keeps the text on one line.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<WxInfo> WxInfo::FromJson(const std::string& text) {
    // The text holds a password: the log says what is wrong, never what is there.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    // Parsing was told not to throw, so malformed text arrives here as a discarded value.
    if (json.is_discarded() || !json.is_object()) {
        Log::Get().error("微信账号记录不是有效的 JSON 对象，已忽略");
        return std::nullopt;
    }
    const auto name = json.find("Name");
    const auto uid = json.find("Uid");
    const auto pwd = json.find("Pwd");
    if (name == json.end() || !name->is_string() || uid == json.end() ||
        !uid->is_number_integer() || pwd == json.end() || !pwd->is_string()) {
        Log::Get().error("微信账号记录缺少 Name、Uid 或 Pwd，已忽略");
        return std::nullopt;
    }
    // Read wide and checked before narrowing, so 3000000000 is refused instead of wrapping to a
    // negative id.
    const auto id = uid->get<long long>();
    if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) {
        Log::Get().error("微信账号记录的 Uid 超出范围，已忽略");
        return std::nullopt;
    }
    return WxInfo{name->get<std::string>(), static_cast<int>(id), pwd->get<std::string>()};
}

}  // namespace quistel
