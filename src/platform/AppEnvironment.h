#pragma once

#include <filesystem>
#include <memory>

#include "base/Clock.h"
#include "platform/Settings.h"

namespace quistel {

// Where this run keeps its files and which clock and settings it uses. Set up once by the
// app at start (or by a test for its own temporary folder) before the container is touched.
class AppEnvironment {
public:
    std::filesystem::path resourceRoot;  // the shipped resources/ folder
    std::filesystem::path dataDir;       // save, settings, preferences, logs
    Settings settings;
    std::shared_ptr<Clock> clock;

    std::filesystem::path SettingsFile() const { return dataDir / "settings.json"; }

    static AppEnvironment& Get();
    // Replaces the current environment and creates the data folder. The engine's resource
    // loader is pointed at the resource folder by whoever installs the environment.
    static void Install(AppEnvironment env);

    // $XDG_DATA_HOME/quistel, or ~/.local/share/quistel.
    static std::filesystem::path DefaultDataDir();
    // Builds an environment: settings are the defaults under resourceRoot/config overlaid by
    // the user's file in dataDir.
    static AppEnvironment Make(std::filesystem::path resourceRoot, std::filesystem::path dataDir,
                               std::shared_ptr<Clock> clock);
};

}  // namespace quistel
