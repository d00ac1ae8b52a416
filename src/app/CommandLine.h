#pragma once

#include <optional>
#include <string>

#include "ui/WindowType.h"

namespace quistel {

// What the player asked for on the command line.
struct CommandLine {
    std::string dataDir;    // empty: the default data folder
    std::string resources;  // empty: the shipped resources
    bool headless = false;
    bool verbose = false;
    std::string script;
    std::string screenshots;
    std::optional<WindowType> openWindow;
    std::optional<std::string> checkContent;  // asked for; empty: the shipped tables
    std::optional<std::string> walkStory;     // asked for; empty: the shipped tables

    // Reads the arguments. --help and --version are answered here and a usage fault is
    // explained; either way there is nothing to run and `exitCode` says how to end
    // (0, or kExitNotStarted for a fault).
    static std::optional<CommandLine> Parse(int argc, char** argv, int& exitCode);
};

}  // namespace quistel
