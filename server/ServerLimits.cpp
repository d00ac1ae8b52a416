/*
 * Builds the server's limits by starting from the defaults in ServerLimits and laying the values
 * under /server/limits over them. Each number goes through Limit, which falls back to its default
 * with a warning when the value is unusable, so a bad setting does not stop the others from being
 * read. The proxy list has its own reader, which falls back to an empty list instead.
 */
#include "server/ServerLimits.h"

#include <arpa/inet.h>

#include <limits>
#include <string>

#include "platform/Log.h"
#include "platform/Settings.h"

namespace quistel {

namespace {

// The whole number at /server/limits/NAME when it lies in [least, most]; otherwise the
// fallback, with a word in the log when a value was there but unusable.
long long Limit(const Settings& settings, const char* name, long long fallback, long long least,
                long long most) {
    const std::string pointer = std::string("/server/limits/") + name;
    if (!settings.Has(pointer)) return fallback;
    // Marks a value that could not be read. It lies below the least value of each limit here,
    // which is 0 or 1, so it cannot be mistaken for a setting.
    const long long unset = std::numeric_limits<long long>::min();
    // GetInt reads true as 1: a limit written as a switch is a slip, not one byte or one
    // connection.
    const bool whole =
        settings.Values().at(nlohmann::json::json_pointer(pointer)).is_number_integer();
    const long long value = whole ? settings.GetInt(pointer, unset) : unset;
    if (value != unset && value >= least && value <= most) return value;
    Log::Get().warn("server: the setting {} must be a whole number from {} to {}; using {}",
                    pointer, least, most, fallback);
    return fallback;
}

bool IsAddress(const std::string& text) {
    // The IPv6 structure has 16 bytes, enough for either form, since an IPv4 address writes 4. The
    // parsed bytes are not used; the result of the call is what counts.
    in6_addr any{};
    return inet_pton(AF_INET, text.c_str(), &any) == 1 ||
           inet_pton(AF_INET6, text.c_str(), &any) == 1;
}

// The list is taken whole or not at all. A missing setting keeps the fallback, but one bad entry
// gives an empty list, so a mistyped address does not leave some other set of proxies in force.
std::vector<std::string> Proxies(const Settings& settings, std::vector<std::string> fallback) {
    const std::string pointer = "/server/limits/trustedProxies";
    if (!settings.Has(pointer)) return fallback;
    const nlohmann::json& value = settings.Values().at(nlohmann::json::json_pointer(pointer));
    std::vector<std::string> proxies;
    bool usable = value.is_array();
    for (const nlohmann::json& entry : usable ? value : nlohmann::json::array()) {
        // Once an entry fails, usable stays false for the rest, and the proxies gathered before it
        // are dropped at the end.
        usable = usable && entry.is_string() && IsAddress(entry.get<std::string>());
        if (usable) proxies.push_back(entry.get<std::string>());
    }
    if (usable) return proxies;
    Log::Get().warn("server: the setting {} must be a list of IP addresses; trusting none",
                    pointer);
    return {};
}

}  // namespace

ServerLimits ServerLimits::FromSettings(const Settings& settings) {
    using std::chrono::seconds;
    constexpr long long kDay = 24 * 60 * 60;
    constexpr long long kGiB = 1024LL * 1024 * 1024;
    constexpr long long kManyPerMinute = 1'000'000'000;
    ServerLimits limits;
    const auto count = [&](const char* name, std::size_t fallback, long long least,
                           long long most) {
        return static_cast<std::size_t>(
            Limit(settings, name, static_cast<long long>(fallback), least, most));
    };
    // For sizes and counts, where 0 is refused and the default is used instead.
    const auto whole = [&](const char* name, std::size_t fallback, long long most) {
        return count(name, fallback, 1, most);
    };
    // Settings are in whole seconds while the fields hold milliseconds. The default passes through
    // seconds too, so a part of a second in it is cut off: 2500 ms would become 2000 ms.
    const auto time = [&](const char* name, std::chrono::milliseconds fallback) {
        return std::chrono::milliseconds(seconds(
            Limit(settings, name, std::chrono::duration_cast<seconds>(fallback).count(), 1, kDay)));
    };
    // Here 0 is allowed, because RequestGuard reads it as no bound on that side.
    const auto window = [&](const char* name, seconds fallback) {
        return seconds(Limit(settings, name, fallback.count(), 0, kDay));
    };
    // Here too 0 is allowed: a RateLimiter made with 0 lets everything through.
    const auto rate = [&](const char* name, std::size_t fallback) {
        return count(name, fallback, 0, kManyPerMinute);
    };
    limits.maxBodyBytes = whole("maxBodyBytes", limits.maxBodyBytes, kGiB);
    limits.maxHeaderBytes = whole("maxHeaderBytes", limits.maxHeaderBytes, 1024 * 1024);
    limits.maxHeaderCount = whole("maxHeaderCount", limits.maxHeaderCount, 10'000);
    limits.headerTime = time("headerSeconds", limits.headerTime);
    limits.requestTime = time("requestSeconds", limits.requestTime);
    limits.idleTime = time("idleSeconds", limits.idleTime);
    limits.maxConnections = whole("maxConnections", limits.maxConnections, 100'000);
    limits.workers = whole("workers", limits.workers, 1024);
    limits.maxArchiveBytes = whole("maxArchiveBytes", limits.maxArchiveBytes, kGiB);
    limits.requestAge = window("requestAgeSeconds", limits.requestAge);
    limits.requestLead = window("requestLeadSeconds", limits.requestLead);
    // Registrations have a setting per address alone; their rate per account stays at its default.
    limits.registrations.perAddress =
        rate("registrationsPerAddress", limits.registrations.perAddress);
    limits.logins.perAddress = rate("loginsPerAddress", limits.logins.perAddress);
    limits.logins.perAccount = rate("loginsPerAccount", limits.logins.perAccount);
    limits.uploads.perAddress = rate("uploadsPerAddress", limits.uploads.perAddress);
    limits.uploads.perAccount = rate("uploadsPerAccount", limits.uploads.perAccount);
    limits.trustedProxies = Proxies(settings, limits.trustedProxies);
    return limits;
}

}  // namespace quistel
