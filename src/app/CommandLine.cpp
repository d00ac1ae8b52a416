/*
 * Turns the program's arguments into a CommandLine with CLI11. Plain options write straight into
 * the fields of the result, while the window name and the two optional folders go through local
 * strings and are converted after parsing. Those strings must therefore stay alive until the parse
 * is done. A parse that ends early returns nothing and leaves the ending to exitCode.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include "BuildInfo.h"
#include "app/ExitCodes.h"

namespace quistel {

namespace {

// Walks the values from 0 to kWindowTypeCount - 1, so the window types must stay numbered without
// gaps.
std::string WindowTypeList() {
    std::string list;
    for (int i = 0; i < kWindowTypeCount; ++i)
        list += (i == 0 ? "" : ", ") + WindowTypeName(static_cast<WindowType>(i));
    return list;
}

// CLI11 takes an empty string from a validator as acceptance and any other text as the error to
// show, hence the empty result for a known name.
const CLI::Validator& AWindowType() {
    static const CLI::Validator check(
        [](const std::string& name) {
            return WindowTypeFromName(name) ? std::string()
                                            : "no window type \"" + name +
                                                  "\"; the window types are " + WindowTypeList();
        },
        "", "WINDOW");
    return check;
}

}  // namespace

std::optional<CommandLine> CommandLine::Parse(int argc, char** argv, int& exitCode) {
    CLI::App app{"Quistel：聊天故事、小屋装修与工作的单机游戏"};
    app.set_version_flag("--version", std::string("quistel ") + QUISTEL_VERSION);

    CommandLine line;
    std::string openWindow;
    std::string contentDir;
    std::string walkDir;
    app.add_option("--data-dir", line.dataDir,
                   "folder for the save, settings, preferences and the log "
                   "(default: $XDG_DATA_HOME/quistel, else ~/.local/share/quistel)")
        ->option_text("DIR");
    app.add_option("--resources", line.resources,
                   "folder of the game's resources (default: the shipped one)")
        ->option_text("DIR");
    // The option is kept in a variable so that --script can require it; --script without
    // --headless is a usage fault.
    auto* headless =
        app.add_flag("--headless", line.headless, "run without a window on virtual time");
    app.add_option("--script", line.script,
                   "with --headless: play this script and exit non-zero on a failed line")
        ->option_text("FILE")
        ->needs(headless);
    app.add_option("--screenshots", line.screenshots,
                   "where the script's screenshots go (default: the current folder)")
        ->option_text("DIR");
    app.add_option("--open", openWindow,
                   "open this window (a window type, e.g. ChapterWindow) once in the lobby")
        ->option_text("WINDOW")
        ->check(AWindowType());
    app.add_flag("--verbose", line.verbose,
                 "also show the info and debug lines of the log in the terminal "
                 "(the log file in the data folder always has them)");
    auto* check = app.add_option("--check-content", contentDir,
                                 "check the tables in DIR (default: the shipped tables) and exit")
                      ->expected(0, 1)
                      ->option_text("[DIR]");
    auto* walk =
        app.add_option(
               "--walk-story", walkDir,
               "play every choice of every level in the tables in DIR (default: the shipped "
               "tables), print the endings each level reaches and the lines none reaches, and exit")
            ->expected(0, 1)
            ->option_text("[DIR]");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for --help and --version too. exit prints the text and returns 0 for those
        // two; its various fault codes are folded into kExitNotStarted.
        exitCode = app.exit(e) == 0 ? 0 : kExitNotStarted;
        return std::nullopt;
    }
    // The validator has already accepted the name, so the conversion yields a window type here.
    if (!openWindow.empty()) line.openWindow = WindowTypeFromName(openWindow);
    // The count separates "not asked for" from "asked for without a folder": a bare
    // --check-content gives an empty string, "--check-content tables" gives "tables", and leaving
    // it out gives no value.
    if (check->count() > 0) line.checkContent = contentDir;
    if (walk->count() > 0) line.walkStory = walkDir;
    exitCode = 0;
    return line;
}

}  // namespace quistel
