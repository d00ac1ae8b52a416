#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Preferences.h"
#include "support/ScriptedGame.h"
#include "ui/SettingWindow.h"

namespace quistel {
namespace {

namespace fs = std::filesystem;

// The personalised-ads choice lives in the preferences file alone: when that file cannot be
// written the player learns the choice will not outlast the run.
TEST(SettingWindowTest, APersonalisationThatCannotBeKeptSaysSo) {
    test::ScriptedGame game;
    ASSERT_TRUE(game.Ok()) << game.Failure();
    ASSERT_EQ(game.Play("enter-game\ntap LobbyWindow/SafeArea/Top/SettingBtn\nwait 0.8\n",
                        "open the settings"),
              "");

    // A folder where the file goes: the file can no longer be replaced.
    const fs::path file = Preferences::Get().Path();
    fs::remove(file);
    fs::create_directories(file / "in-the-way");

    EXPECT_EQ(
        game.Play(std::string(
                      "tap SettingWindow/Panel/Box/PersonalizedAds/SwitchBtn\n"
                      "expect-active SettingWindow/Panel/Box/PersonalizedAds/SwitchBtn/AdsOnOff1\n"
                      "expect-banner ") +
                      SettingWindow::kPersonalizedNotKept + "\n",
                  "switch personalised ads off"),
        "");
}

}  // namespace
}  // namespace quistel
