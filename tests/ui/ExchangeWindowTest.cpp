/*
 * Redeems gift codes through the exchange window of a scripted game and checks the banners that
 * answer. Each test builds its own game, then hands it a script as text; Play gives back an empty
 * string when the script went through, so a failure prints its reason in the comparison. The first
 * test also steps the game frame by frame to look at the notice layer from outside the script.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Node.h"
#include "platform/AppEnvironment.h"
#include "support/ProgramRun.h"
#include "support/ScreenRect.h"
#include "support/ScriptedGame.h"
#include "ui/BannerTipWindow.h"
#include "ui/CommonUI.h"
#include "ui/UIRoot.h"

namespace quistel {
namespace {

// The banner that tells a good code's rewards is read whole: nothing else the notice layer
// shows meanwhile (the gold's rising tip, say) lies over its words.
TEST(ExchangeWindowTest, NothingCoversTheBannerThatTellsTheRewards) {
    test::ScriptedGame game;
    ASSERT_TRUE(game.Ok()) << game.Failure();
    const std::string db = (AppEnvironment::Get().dataDir / "local-server.db").string();
    // The code has to be in the server's database before the script redeems it. Its rewards are
    // id|count pairs parted by semicolons: 20001|2 and 10000|500 are the ×2 and ×500 the banner
    // must name.
    const auto added = test::RunCommand(test::ServerProgram() + " --db '" + db +
                                        "' codes add GIFT-GOLD '20001|2;10000|500'");
    ASSERT_EQ(added.exitCode, 0) << added.output;
    ASSERT_EQ(game.Play(R"(enter-game
tap LobbyWindow/SafeArea/Top/SettingBtn
wait 0.8
tap SettingWindow/Panel/CDKBtn
wait 0.8
input-text ExchangeWindow/Panel/InputField GIFT-GOLD
tap ExchangeWindow/Panel/ExchangeBtn
wait-net
frames 2
expect-banner 兑换成功，获得林晓雨的碎片×2、金币×500
)",
                        "redeem"),
              "");

    bool banners = false;
    // The check comes before the step, so frame 0 sees the notice layer as the first script left
    // it. The first failing frame ends the loop, which keeps one overlap from being reported up to
    // 90 times.
    for (int frame = 0; frame < 90 && !::testing::Test::HasFailure(); ++frame) {
        for (BannerTipWindow* banner : CommonUI::Banners()) {
            const Node& pill = banner->GetNode();
            if (pill.WorldOpacity() <= 0.01f) continue;
            banners = true;
            const Rect words = test::ScreenRect(pill);
            for (const Node* other : UIRoot::GetNoticeStation().Children()) {
                if (other == &pill || !other->ActiveInHierarchy() ||
                    other->WorldOpacity() <= 0.01f ||
                    other->GetComponent<BannerTipWindow>() != nullptr)
                    continue;
                const Rect over = test::ScreenRect(*other);
                if (words.Overlaps(over))
                    ADD_FAILURE() << other->Path() << " at " << test::Describe(over)
                                  << " covers the banner \"" << banner->Message() << "\" at "
                                  << test::Describe(words) << " on frame " << frame;
            }
        }
        ASSERT_EQ(game.Play("frames 1\n", "a frame"), "");
    }
    // Without this the test would pass with no banner on screen, since the loop would have
    // compared nothing.
    EXPECT_TRUE(banners) << "no banner was seen";
}

// A tap while the code waits for its answer sends nothing more and says why, instead of
// seeming to do nothing.
TEST(ExchangeWindowTest, ATapWhileTheAnswerIsAwaitedSaysSo) {
    test::ScriptedGame game;
    ASSERT_TRUE(game.Ok()) << game.Failure();
    // The delay keeps the first request open while the second tap lands two frames later. This
    // code was never added, so the answer that follows the wait must be the invalid-code banner.
    EXPECT_EQ(game.Play(R"(enter-game
tap LobbyWindow/SafeArea/Top/SettingBtn
wait 0.8
tap SettingWindow/Panel/CDKBtn
wait 0.8
server-fault redeem-code delay 1500
input-text ExchangeWindow/Panel/InputField NO-SUCH-CODE
tap ExchangeWindow/Panel/ExchangeBtn
frames 2
tap ExchangeWindow/Panel/ExchangeBtn
frames 2
expect-banner 正在兑换，请稍候
wait-net
wait 0.3
expect-banner 兑换码无效
)",
                        "redeem twice"),
              "");
}

}  // namespace
}  // namespace quistel
