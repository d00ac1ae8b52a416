#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/TextMeasurer.h"
#include "platform/AppEnvironment.h"
#include "support/ScriptedGame.h"
#include "ui/PlayScript.h"

namespace quistel {
namespace {

// A whole game played inside the test process must leave nothing behind for the tests after
// it: not its font's measure, not its session bus setting, not its server, not its folder.
TEST(ScriptedGameTest, LeavesTheProcessAsItFoundIt) {
    constexpr const char* kBus = "DBUS_SESSION_BUS_ADDRESS";
    constexpr const char* kTestBus = "unix:path=/nonexistent/quistel-test-bus";
    ::setenv(kBus, kTestBus, 1);
    std::filesystem::path dataDir;
    {
        test::ScriptedGame game;
        ASSERT_TRUE(game.Ok()) << game.Failure();
        EXPECT_EQ(game.Play("enter-game\nserver-fault init delay 10\n", "a short game"), "");
        dataDir = AppEnvironment::Get().dataDir;
        // Account secrets go to the data folder while it plays, never to the desktop's keyring.
        EXPECT_EQ(std::getenv(kBus), nullptr);
    }
    EXPECT_STREQ(std::getenv(kBus), kTestBus);
    ::unsetenv(kBus);

    EXPECT_FALSE(std::filesystem::exists(dataDir)) << dataDir;
    EXPECT_FLOAT_EQ(TextMeasurer::Current().Width("字a", 20), FixedTextMeasurer().Width("字a", 20));
    PlayScript player({});
    std::ostringstream out, err;
    EXPECT_NE(player.RunText("server-fault init delay 10\n", "after the game", out, err), 0)
        << "the game's server still takes faults";
}

}  // namespace
}  // namespace quistel
