/*
 * One environment serves the whole process: it is built with fallback values on first use and
 * replaced whole by Install. Make only assembles a value, which takes effect once it is passed to
 * Install.
 */
#include "platform/AppEnvironment.h"

#include <cstdlib>

namespace quistel {

namespace {

AppEnvironment& Current() {
    // Settings stay default-constructed here; the settings files are read in Make.
    static AppEnvironment env = [] {
        AppEnvironment e;
        e.resourceRoot = "resources";
        e.dataDir = AppEnvironment::DefaultDataDir();
        e.clock = std::make_shared<SystemClock>();
        return e;
    }();
    return env;
}

}  // namespace

AppEnvironment& AppEnvironment::Get() { return Current(); }

void AppEnvironment::Install(AppEnvironment env) {
    std::error_code ec;
    std::filesystem::create_directories(env.dataDir, ec);
    if (!env.clock) env.clock = std::make_shared<SystemClock>();
    // Assigns into the same static object, so references from Get() stay valid but show the new
    // values.
    Current() = std::move(env);
}

std::filesystem::path AppEnvironment::DefaultDataDir() {
    // A relative value is passed over: XDG_DATA_HOME=data with HOME=/home/a gives
    // /home/a/.local/share/quistel.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
        return std::filesystem::path(xdg) / "quistel";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "quistel";
    return std::filesystem::current_path() / ".quistel";
}

AppEnvironment AppEnvironment::Make(std::filesystem::path resourceRoot, std::filesystem::path dataDir,
                                    std::shared_ptr<Clock> clock) {
    AppEnvironment env;
    env.resourceRoot = std::move(resourceRoot);
    env.dataDir = std::move(dataDir);
    env.clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
    // SettingsFile() is built from dataDir, so dataDir must be set before this line.
    env.settings = Settings::Load(env.resourceRoot / "config" / "defaults.json", env.SettingsFile());
    return env;
}

}  // namespace quistel
