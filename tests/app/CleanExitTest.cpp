#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

namespace fs = std::filesystem;

// The game ends cleanly after the lobby was up: what the windows leave behind at the program's
// end (listeners they take off the buses) must find the buses still there. Freed memory is
// scribbled over, so that a late use of it crashes instead of passing unseen.
TEST(CleanExit, TheGameEndsWithoutTouchingWhatTheProgramsEndFreedFirst) {
    const auto dir = test::MakeTempDir("quistel-exit");
    const auto script = dir / "lobby.script";
    std::ofstream(script) << "enter-game\nexpect-window LobbyWindow\nopen-window ChapterWindow\nwait 1\n";
    struct Case {
        const char* name;
        std::string args;
    };
    const Case cases[] = {
        {"the status printed at the lobby", "--headless"},
        {"a play script in the lobby", "--headless --script '" + script.string() + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = dir / ("data-" + std::to_string(&c - cases));
        const auto run = test::RunCommand("MALLOC_PERTURB_=165 " + test::GameProgram() + " " + c.args +
                                          " --data-dir '" + data.string() + "'");
        EXPECT_EQ(run.signal, 0) << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace quistel
