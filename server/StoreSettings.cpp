/*
 * Fills the store's settings from the configuration, putting both counts through one range check,
 * and derives the key file's path from the store's location when none is named.
 */
#include "server/StoreSettings.h"

#include <limits>

#include "platform/Log.h"
#include "platform/Settings.h"

namespace quistel {

namespace {

// The whole number at pointer when it lies in [least, most]; otherwise the fallback, with a
// word in the log when a value was there but unusable.
std::size_t Count(const Settings& settings, const std::string& pointer, std::size_t fallback,
                  long long most) {
    if (!settings.Has(pointer)) return fallback;
    const long long unset = std::numeric_limits<long long>::min();
    // Has comes first because at throws on a missing value. The type is checked here so that 2.5
    // is refused, not cut to 2.
    const bool whole =
        settings.Values().at(nlohmann::json::json_pointer(pointer)).is_number_integer();
    // The smallest long long lies below 1, so a value of the wrong type fails the range check and
    // gets the same warning.
    const long long value = whole ? settings.GetInt(pointer, unset) : unset;
    if (value >= 1 && value <= most) return static_cast<std::size_t>(value);
    Log::Get().warn("server: the setting {} must be a whole number from 1 to {}; using {}",
                    pointer, most, fallback);
    return fallback;
}

}  // namespace

StoreSettings StoreSettings::FromSettings(const Settings& settings) {
    StoreSettings store;
    store.keyFile = settings.GetString("/server/store/keyFile");
    store.archiveHistory =
        Count(settings, "/server/store/archiveHistory", store.archiveHistory, 1000);
    store.connections = Count(settings, "/server/store/connections", store.connections, 256);
    return store;
}

bool StoreSettings::IsPostgres(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::filesystem::path StoreSettings::KeyFileFor(std::string_view location) const {
    // A named key file wins for either kind of store. An empty location must not yield a bare
    // ".key".
    if (!keyFile.empty() || IsPostgres(location) || location.empty()) return keyFile;
    std::string beside(location);
    // Appended, not swapped for the extension: "store.db" gives "store.db.key".
    beside += ".key";
    return beside;
}

}  // namespace quistel
