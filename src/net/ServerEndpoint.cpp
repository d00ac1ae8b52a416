/*
 * Decides which server address the game uses and refuses addresses that break its rules. Text from
 * the settings or from a caller goes through Parse, which splits it, checks each piece and
 * explains a refusal. An address set at run time is kept in one process-wide slot and wins over
 * the settings, which are otherwise read afresh on each request for the address. The URL builders
 * work from whichever address is in use.
 */
#include "net/ServerEndpoint.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace quistel {

namespace {

// A function-local static, so it is made on first use whatever the order of static initialisation.
// There is no lock around it.
std::optional<ServerEndpoint::Address>& OverrideSlot() {
    static std::optional<ServerEndpoint::Address> address;
    return address;
}

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char holding a UTF-8 byte can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool ValidHostChars(const std::string& host, bool bracketed) {
    // A colon is accepted only inside brackets, where it belongs to an IPv6 address. Underscores,
    // percent signs and non-ASCII names are refused in the usual C locale.
    return !host.empty() && std::all_of(host.begin(), host.end(), [bracketed](unsigned char c) {
        return std::isalnum(c) != 0 || c == '-' || c == '.' || (bracketed && c == ':');
    });
}

std::optional<int> ParsePort(const std::string& text) {
    int port = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // from_chars stops at the first character that is not a digit, so "80a" is caught by the end
    // check. "99999999999" sets an error code, and "-1" parses but fails the range.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || port < 1 ||
        port > 65535)
        return std::nullopt;
    return port;
}

std::string CaFileOf(const Settings& settings) {
    std::string file = settings.GetString("/server/caFile");
    return file.empty() ? ServerEndpoint::kSystemCaFile : file;
}

}  // namespace

std::string ServerEndpoint::Address::Url() const {
    const bool v6 = host.find(':') != std::string::npos;
    return scheme + "://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool ServerEndpoint::IsLoopbackHost(const std::string& host) {
    if (Lower(host) == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    return false;
}

std::optional<ServerEndpoint::Address> ServerEndpoint::Parse(const std::string& url,
                                                             int defaultPort,
                                                             const std::string& caFile,
                                                             std::string& why) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) {
        why = "缺少 http:// 或 https://";
        return std::nullopt;
    }
    Address address;
    address.scheme = Lower(url.substr(0, schemeEnd));
    address.caFile = caFile;
    if (address.scheme != "http" && address.scheme != "https") {
        why = "只支持 http 和 https";
        return std::nullopt;
    }
    std::string rest = url.substr(schemeEnd + 3);
    // Drops a single trailing slash. A second one stays and is refused by the next check.
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    // Refusing these characters keeps paths, queries and user names out, so what remains can only
    // be a host and a port.
    if (rest.find_first_of("/?#@ ") != std::string::npos) {
        why = "地址只能包含主机和端口";
        return std::nullopt;
    }

    std::string portText;
    bool bracketed = false;
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string::npos) {
            why = "IPv6 地址缺少 ]";
            return std::nullopt;
        }
        // For "[::1]:80" the bracket closes at index 4, so three characters from index 1 give
        // "::1".
        address.host = rest.substr(1, close - 1);
        bracketed = true;
        const std::string after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                why = "] 之后只能是端口";
                return std::nullopt;
            }
            portText = after.substr(1);
            if (portText.empty()) {
                why = "端口为空";
                return std::nullopt;
            }
        }
    } else {
        // The host ends at the first colon, so an IPv6 address without brackets does not get
        // through: "::1" leaves an empty host, which is refused below. With no colon, substr takes
        // the whole text.
        const auto colon = rest.find(':');
        address.host = rest.substr(0, colon);
        if (colon != std::string::npos) {
            portText = rest.substr(colon + 1);
            if (portText.empty()) {
                why = "端口为空";
                return std::nullopt;
            }
        }
    }
    if (!ValidHostChars(address.host, bracketed)) {
        why = "主机名无效";
        return std::nullopt;
    }
    if (portText.empty()) {
        address.port = defaultPort;
    } else if (auto port = ParsePort(portText)) {
        address.port = *port;
    } else {
        why = "端口必须是 1 到 65535 的整数";
        return std::nullopt;
    }
    // Repeats the range check for defaultPort, which comes from the caller and has not been
    // through ParsePort.
    if (address.port < 1 || address.port > 65535) {
        why = "端口必须是 1 到 65535 的整数";
        return std::nullopt;
    }
    // Runs on the host after the brackets are removed, the form inet_pton needs to recognise ::1.
    if (address.scheme == "http" && !IsLoopbackHost(address.host)) {
        why = "明文 HTTP 只允许连接本机，其他主机必须使用 HTTPS";
        return std::nullopt;
    }
    return address;
}

std::optional<ServerEndpoint::Address> ServerEndpoint::FromSettings(const Settings& settings) {
    const std::string host = settings.GetString("/server/host");
    if (host.empty()) return std::nullopt;
    const int port = static_cast<int>(settings.GetInt("/server/httpsPort", 16306));
    // A bare host gets https. One that names its own scheme keeps it and still has to pass the
    // plain HTTP rule; a port written in the host wins over the setting.
    const std::string url = host.find("://") == std::string::npos ? "https://" + host : host;
    std::string why;
    auto address = Parse(url, port, CaFileOf(settings), why);
    if (!address) Log::Get().error("服务器地址设置 \"{}\" 被拒绝：{}", host, why);
    return address;
}

std::optional<ServerEndpoint::Address> ServerEndpoint::Current() {
    if (OverrideSlot()) return OverrideSlot();
    return FromSettings(AppEnvironment::Get().settings);
}

std::string ServerEndpoint::BaseUrl() {
    auto address = Current();
    return address ? address->Url() : std::string();
}

bool ServerEndpoint::SetBaseUrl(const std::string& url) {
    const auto& settings = AppEnvironment::Get().settings;
    std::string why;
    auto address = Parse(url, static_cast<int>(settings.GetInt("/server/httpsPort", 16306)),
                         CaFileOf(settings), why);
    if (!address) {
        Log::Get().error("服务器地址 \"{}\" 被拒绝：{}", url, why);
        return false;
    }
    // Reached only after a successful parse, so a refused address leaves the earlier override in
    // place.
    OverrideSlot() = std::move(address);
    return true;
}

void ServerEndpoint::ClearBaseUrl() {
    OverrideSlot().reset();
}

std::string ServerEndpoint::WebSocketUrl() {
    auto address = Current();
    if (!address) return {};
    Address channel = *address;
    channel.scheme = "wss";
    channel.port =
        static_cast<int>(AppEnvironment::Get().settings.GetInt("/server/webSocketPort", 16301));
    return channel.Url();
}

}  // namespace quistel
