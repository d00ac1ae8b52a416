#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "BuildInfo.h"
#include "app/GameRun.h"
#include "config/ContentChecker.h"
#include "engine/EngineClock.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "story/StoryWalker.h"

namespace {

namespace fs = std::filesystem;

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
    CLI::App app{"Quistel：聊天故事、小屋装修与工作的单机游戏"};
    app.set_version_flag("--version", std::string("quistel ") + QUISTEL_VERSION);

    std::string dataDir;
    std::string resources;
    std::string contentDir;
    app.add_option("--data-dir", dataDir, "folder for the save, settings and preferences (default: $XDG_DATA_HOME/quistel)");
    app.add_option("--resources", resources, "folder of the game's resources (default: the shipped one)");
    bool headless = false;
    std::string script;
    std::string screenshots;
    app.add_flag("--headless", headless, "run without a window on virtual time");
    app.add_option("--script", script, "with --headless: play this script and exit non-zero on a failed line");
    app.add_option("--screenshots", screenshots, "where the script's screenshots go (default: the current folder)");
    std::string openWindow;
    app.add_option("--open", openWindow, "open this window (a window type, e.g. ChapterWindow) once in the lobby");
    auto* check = app.add_option("--check-content", contentDir,
                                 "check the tables in DIR (default: the shipped tables) and exit")
                      ->expected(0, 1);
    std::string walkDir;
    auto* walk = app.add_option("--walk-story", walkDir,
                                "play every choice of every level in the tables in DIR (default: the shipped "
                                "tables), print the endings each level reaches and the lines none reaches, and exit")
                     ->expected(0, 1);
    CLI11_PARSE(app, argc, argv);

    const fs::path resourceRoot = FindResources(resources, argv[0]);

    if (check->count() > 0) {
        quistel::Log::SetConsoleLevel(spdlog::level::off);
        const fs::path dir = contentDir.empty() ? resourceRoot / "textasset" : fs::path(contentDir);
        auto report = quistel::CheckContent(dir);
        report.Print(std::cout);
        return report.Ok() ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    if (walk->count() > 0) {
        quistel::Log::SetConsoleLevel(spdlog::level::off);
        const fs::path dir = walkDir.empty() ? resourceRoot / "textasset" : fs::path(walkDir);
        return quistel::WalkStory(dir, std::cout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    }

    try {
        // Headless play runs on virtual time, and the game's calendar moves with it.
        std::shared_ptr<quistel::Clock> clock;
        if (headless) clock = std::make_shared<quistel::EngineClock>(quistel::SystemClock().UnixSeconds());
        quistel::AppEnvironment::Install(quistel::AppEnvironment::Make(
            resourceRoot, dataDir.empty() ? quistel::AppEnvironment::DefaultDataDir() : fs::path(dataDir), clock));
    } catch (const std::exception& e) {
        std::cerr << "quistel: " << e.what() << "\n";
        return EXIT_FAILURE;
    }
    quistel::GameRunOptions run{quistel::AppEnvironment::Get().dataDir, script, screenshots, std::nullopt};
    if (!openWindow.empty()) {
        run.openWindow = quistel::WindowTypeFromName(openWindow);
        if (!run.openWindow) {
            std::cerr << "quistel: --open: no window type \"" << openWindow << "\"\n";
            return EXIT_FAILURE;
        }
    }
    if (!script.empty() && !headless) {
        std::cerr << "quistel: --script needs --headless\n";
        return EXIT_FAILURE;
    }
    return headless ? quistel::RunHeadless(run, std::cout, std::cerr) : quistel::RunWindowed(run, std::cout, std::cerr);
}
