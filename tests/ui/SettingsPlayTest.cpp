/*
 * Plays the settings and redeem-code windows by running the game as a separate headless process on
 * a script, and judges each run by its exit code, with the program's output as the failure
 * message. The fixture gives a test a fresh temporary folder, and each start within that test uses
 * the same data folder below it. What one run saves is therefore what the next one reads, so the
 * order of the runs is part of the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

namespace fs = std::filesystem;

// Spliced between raw string pieces, which works because the first piece is wrapped in
// std::string: two bare literals cannot be added with +.
constexpr const char* kSwitches = "SettingWindow/Panel/Box";

class SettingsPlayTest : public ::testing::Test {
  protected:
    void SetUp() override { root_ = test::MakeTempDir("quistel-settings"); }
    void TearDown() override { fs::remove_all(root_); }

    // Plays a script headless in the test's data folder, a start of the game of its own.
    test::ProgramRun Play(const std::string& name, const std::string& text) {
        // Named after the run, so two starts in one test keep separate scripts while sharing the
        // data folder.
        const auto file = root_ / (name + ".script");
        // The unnamed stream closes at the end of this statement, so the script is fully written
        // before the game opens it.
        std::ofstream(file) << text;
        return test::RunCommand(test::GameProgram() + " --headless --data-dir '" + (root_ / "data").string() +
                                "' --script '" + file.string() + "'");
    }

    fs::path root_;
};

TEST_F(SettingsPlayTest, SwitchesTakeEffectAtOnceAndStaySoAfterARestart) {
    // Starts from an empty data folder, so the opening checks also pin the defaults: music, sound
    // and personalised ads are on. After each tap the picture ending in 1 must be the active one.
    auto first = Play("switch-off", std::string(R"(enter-game
expect-audio music on
expect-audio sound on
tap LobbyWindow/SafeArea/Top/SettingBtn
wait 0.8
expect-active )") + kSwitches + R"(/Music/MusicBtn/MusicOnOff
expect-active )" + kSwitches + R"(/PersonalizedAds/SwitchBtn/AdsOnOff
tap )" + kSwitches + R"(/Music/MusicBtn/MusicOnOff
expect-audio music off
expect-inactive )" + kSwitches + R"(/Music/MusicBtn/MusicOnOff
expect-active )" + kSwitches + R"(/Music/MusicBtn/MusicOnOff1
tap )" + kSwitches + R"(/Sound/SoundBtn
expect-audio sound off
expect-active )" + kSwitches + R"(/Sound/SoundBtn/SoundOnOff1
tap )" + kSwitches + R"(/PersonalizedAds/SwitchBtn/AdsOnOff
expect-active )" + kSwitches + R"(/PersonalizedAds/SwitchBtn/AdsOnOff1
quit
)");
    // Stops here on failure, since the second run means nothing unless the first one saved its
    // switches.
    ASSERT_EQ(first.exitCode, 0) << first.output;

    // The audio is checked before the settings window opens, so the saved choice must apply on
    // entering the game. Music is then tapped back on, which shows that a restored switch still
    // works.
    auto second = Play("after-restart", std::string(R"(enter-game
expect-audio music off
expect-audio sound off
tap LobbyWindow/SafeArea/Top/SettingBtn
wait 0.8
expect-active )") + kSwitches + R"(/Music/MusicBtn/MusicOnOff1
expect-inactive )" + kSwitches + R"(/Music/MusicBtn/MusicOnOff
expect-active )" + kSwitches + R"(/Sound/SoundBtn/SoundOnOff1
expect-active )" + kSwitches + R"(/PersonalizedAds/SwitchBtn/AdsOnOff1
expect-inactive )" + kSwitches + R"(/PersonalizedAds/SwitchBtn/AdsOnOff
tap )" + kSwitches + R"(/Music/MusicBtn/MusicOnOff1
expect-audio music on
expect-active )" + kSwitches + R"(/Music/MusicBtn/MusicOnOff
quit
)");
    EXPECT_EQ(second.exitCode, 0) << second.output;
}

// A switch the save holds as neither 0 nor 1 (a file edited or torn) is on, as a switch never
// set is: it is heard, its picture says so, and one tap silences it.
TEST_F(SettingsPlayTest, ASwitchSavedAsNeitherOnNorOffStartsOnAndOneTapSilencesIt) {
    // The values are put in the save before enter-game, one below the 0 to 1 range and one above
    // it.
    auto run = Play("odd-switches", std::string(R"(save-set MusicSwitch -1
save-set SFXSwitch 7
enter-game
expect-audio music on
expect-audio sound on
tap LobbyWindow/SafeArea/Top/SettingBtn
wait 0.8
expect-active )") + kSwitches + R"(/Music/MusicBtn/MusicOnOff
expect-inactive )" + kSwitches + R"(/Music/MusicBtn/MusicOnOff1
expect-active )" + kSwitches + R"(/Sound/SoundBtn/SoundOnOff
expect-inactive )" + kSwitches + R"(/Sound/SoundBtn/SoundOnOff1
tap )" + kSwitches + R"(/Music/MusicBtn
expect-audio music off
expect-active )" + kSwitches + R"(/Music/MusicBtn/MusicOnOff1
tap )" + kSwitches + R"(/Sound/SoundBtn
expect-audio sound off
expect-active )" + kSwitches + R"(/Sound/SoundBtn/SoundOnOff1
quit
)");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(SettingsPlayTest, AGoodCodePaysOnceAndTheOthersGetTheirBanners) {
    // A first start makes the local server's store, where the studio's code goes.
    const auto start = Play("first-start", "wait 3\nquit\n");
    ASSERT_EQ(start.exitCode, 0) << start.output;
    const auto db = root_ / "data" / "local-server.db";
    // The reward lists id|count pairs parted by a semicolon: two of goods 20001 and 500 of 10000,
    // which the success banner names as gold. The quotes keep the shell from acting on the bars
    // and the semicolon.
    const auto added = test::RunCommand(test::ServerProgram() + " --db '" + db.string() +
                                        "' codes add GIFT-2026 '20001|2;10000|500'");
    ASSERT_EQ(added.exitCode, 0) << added.output;

    const std::string field = "ExchangeWindow/Panel/InputField";
    // An empty field is refused without waiting for the network. The code was added in capitals
    // but is redeemed in small letters; entering it again in capitals is refused and the count of
    // 20001 stays at 2, so case does not make it a new code.
    auto run = Play("redeem", R"(enter-game
tap LobbyWindow/SafeArea/Top/SettingBtn
wait 0.8
tap SettingWindow/Panel/CDKBtn
wait 0.8
expect-window ExchangeWindow
tap ExchangeWindow/Panel/ExchangeBtn
expect-banner 空的兑换码
wait 2
input-text )" + field + R"( NO-SUCH-CODE
tap ExchangeWindow/Panel/ExchangeBtn
wait-net
wait 0.3
expect-banner 兑换码无效
expect-text ExchangeWindow/Panel/InputField/Text 
wait 2
input-text )" + field + R"( gift-2026
tap ExchangeWindow/Panel/ExchangeBtn
wait-net
wait 0.3
expect-banner 兑换成功，获得林晓雨的碎片×2、金币×500
expect-goods 20001 2
expect-text ExchangeWindow/Panel/InputField/Text 
wait 2
input-text )" + field + R"( GIFT-2026
tap ExchangeWindow/Panel/ExchangeBtn
wait-net
wait 0.3
expect-banner 兑换码无效
expect-goods 20001 2
tap ExchangeWindow/Panel/CancelBtn
expect-no-window ExchangeWindow
expect-window SettingWindow
quit
)");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace quistel
