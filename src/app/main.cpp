#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/CommandLine.h"
#include "app/ExitCodes.h"
#include "app/GameRun.h"
#include "engine/EngineClock.h"
#include "engine/ResourceLoader.h"
#include "platform/AppEnvironment.h"
#include "platform/DataFolderLock.h"
#include "platform/Log.h"
#include "story/ContentChecker.h"
#include "story/StoryWalker.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLogFile = "quistel.log";

// The shipped resources: the option, then $QUISTEL_RESOURCES, then next to the program,
// then the source tree the program was built from.
fs::path FindResources(const std::string& option, const char* argv0) {
    if (!option.empty()) return option;
    if (const char* env = std::getenv("QUISTEL_RESOURCES"); env != nullptr && *env != '\0') return env;
    std::error_code ec;
    auto exe = fs::canonical(fs::path(argv0), ec);
    if (!ec) {
        for (auto candidate : {exe.parent_path() / "resources", exe.parent_path() / "../share/quistel/resources"})
            if (fs::is_directory(candidate / "textasset", ec)) return candidate;
    }
    return QUISTEL_SOURCE_RESOURCES;
}

}  // namespace

int main(int argc, char** argv) {
    // A server that closes a TLS connection mid-request must not end the game: a write to the
    // closed socket reports an error to the request instead of raising SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    int exitCode = 0;
    const auto line = quistel::CommandLine::Parse(argc, argv, exitCode);
    if (!line) return exitCode;

    const fs::path resourceRoot = FindResources(line->resources, argv[0]);

    if (line->checkContent) {
        quistel::Log::SetConsoleLevel(spdlog::level::off);
        const fs::path dir = line->checkContent->empty() ? resourceRoot / "textasset"
                                                         : fs::path(*line->checkContent);
        auto report = quistel::CheckContent(dir);
        report.Print(std::cout);
        return report.Ok() ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    if (line->walkStory) {
        quistel::Log::SetConsoleLevel(spdlog::level::off);
        const fs::path dir =
            line->walkStory->empty() ? resourceRoot / "textasset" : fs::path(*line->walkStory);
        return quistel::WalkStory(dir, std::cout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    }

    // Taken before anything reads or writes the folder, and held until the program ends.
    const fs::path dataDir =
        line->dataDir.empty() ? quistel::AppEnvironment::DefaultDataDir() : fs::path(line->dataDir);
    std::string error;
    const auto folderLock = quistel::DataFolderLock::Acquire(dataDir, error);
    if (!folderLock) {
        std::cerr << "quistel: " << error
                  << " (--data-dir DIR starts the game on another folder)\n";
        return quistel::kExitNotStarted;
    }
    quistel::Log::SetConsoleLevel(line->verbose ? spdlog::level::trace : spdlog::level::warn);
    if (!quistel::Log::OpenFile(dataDir / kLogFile, error)) quistel::Log::Get().warn("{}", error);

    try {
        // Headless play runs on virtual time, and the game's calendar moves with it.
        std::shared_ptr<quistel::Clock> clock;
        if (line->headless)
            clock = std::make_shared<quistel::EngineClock>(quistel::SystemClock().UnixSeconds());
        quistel::AppEnvironment::Install(
            quistel::AppEnvironment::Make(resourceRoot, dataDir, clock));
        quistel::ResourceLoader::Get().SetRoot(resourceRoot);
    } catch (const std::exception& e) {
        // Resources without their settings: the game cannot start at all.
        std::cerr << "quistel: " << e.what() << "\n";
        return quistel::kExitNotStarted;
    }
    const quistel::GameRunOptions run{dataDir, line->script, line->screenshots, line->openWindow};
    return line->headless ? quistel::RunHeadless(run, std::cout, std::cerr)
                          : quistel::RunWindowed(run, std::cout, std::cerr);
}
