/*
 * Runs the server program with --help and with faulty arguments and checks its exit code and text.
 * Help must end with 0, a usage fault with 2 and the name of the option concerned.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace quistel::test {
namespace {

namespace fs = std::filesystem;

// quistel-server with these arguments, stdout and stderr together; for answers that come
// before the server would start serving.
ProgramRun RunServer(const std::string& args) { return RunCommand(ServerProgram() + " " + args); }

TEST(ServerCommandLine, HelpNamesEveryValue) {
    const auto help = RunServer("--help");
    ASSERT_EQ(help.exitCode, 0);
    for (const char* shown : {"--db FILE", "--port PORT", "--bind ADDR", "--cert FILE",
                              "--key FILE", "--resources DIR", "--review-version VERSION"})
        EXPECT_NE(help.output.find(shown), std::string::npos) << shown << " in\n" << help.output;
    // Bare type names, which would say nothing about the value wanted. The search also finds them
    // inside longer words in capitals, so a value called POINT would fail here.
    for (const char* hidden : {"TEXT", "INT"})
        EXPECT_EQ(help.output.find(hidden), std::string::npos) << hidden << " in\n" << help.output;
}

TEST(ServerCommandLine, AUsageFaultEndsWithCodeTwoAndSaysWhatIsWrong) {
    const auto dir = MakeTempDir("quistel-server-usage");
    const std::string db = " --db '" + (dir / "a.db").string() + "'";
    struct Case {
        std::string args;
        const char* said;
    };
    // 65536 is one above the highest port. The certificate row names a file that exists, so the
    // missing key is the only fault.
    const std::vector<Case> cases = {
        {"--port 0", "--db"},
        {"--port 65536" + db, "--port"},
        {"--port many" + db, "--port"},
        {"--no-such-option" + db, "--no-such-option"},
        {"--port 0 --cert '" + std::string(QUISTEL_BINARY) + "'" + db, "--key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto run = RunServer(c.args);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
    // Arguments must be checked before the database is opened, or a mistyped command would leave a
    // file behind.
    EXPECT_FALSE(fs::exists(dir / "a.db"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace quistel::test
