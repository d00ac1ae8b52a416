#include "server/ServerLimits.h"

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

}  // namespace

ServerLimits ServerLimits::FromSettings(const Settings& settings) {
    using std::chrono::seconds;
    constexpr long long kDay = 24 * 60 * 60;
    constexpr long long kGiB = 1024LL * 1024 * 1024;
    ServerLimits limits;
    const auto whole = [&](const char* name, std::size_t fallback, long long most) {
        return static_cast<std::size_t>(
            Limit(settings, name, static_cast<long long>(fallback), 1, most));
    };
    const auto time = [&](const char* name, std::chrono::milliseconds fallback) {
        return std::chrono::milliseconds(seconds(
            Limit(settings, name, std::chrono::duration_cast<seconds>(fallback).count(), 1, kDay)));
    };
    limits.maxBodyBytes = whole("maxBodyBytes", limits.maxBodyBytes, kGiB);
    limits.maxHeaderBytes = whole("maxHeaderBytes", limits.maxHeaderBytes, 1024 * 1024);
    limits.maxHeaderCount = whole("maxHeaderCount", limits.maxHeaderCount, 10'000);
    limits.headerTime = time("headerSeconds", limits.headerTime);
    limits.requestTime = time("requestSeconds", limits.requestTime);
    limits.idleTime = time("idleSeconds", limits.idleTime);
    limits.maxConnections = whole("maxConnections", limits.maxConnections, 10'000);
    return limits;
}

}  // namespace quistel
