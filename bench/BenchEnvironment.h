#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "boot/GameContents.h"
#include "engine/ResourceLoader.h"
#include "engine/sdl/SdlEnvironment.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"

namespace quistel::bench {

// Once per benchmark program: a private data folder named after it, the shipped resources, a
// manual clock, no log on the terminal and the container's contents, as the program has them.
inline void InstallEnvironment(const std::string& name) {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Log::SetConsoleLevel(spdlog::level::off);
    SdlEnvironment::PrepareHeadless();
    std::string pattern = (std::filesystem::temp_directory_path() / ("quistel-bench-" + name + "-XXXXXX")).string();
    const char* dir = mkdtemp(pattern.data());
    AppEnvironment::Install(AppEnvironment::Make(QUISTEL_SOURCE_RESOURCES, dir != nullptr ? dir : "/tmp",
                                                 std::make_shared<ManualClock>()));
    ResourceLoader::Get().SetRoot(QUISTEL_SOURCE_RESOURCES);
    InstallGameContents();
}

}  // namespace quistel::bench
