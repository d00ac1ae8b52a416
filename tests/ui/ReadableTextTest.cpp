#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "support/ScriptedGame.h"
#include "support/SourcedDrawList.h"
#include "support/TextContrastCheck.h"
#include "ui/PlayScript.h"

namespace quistel {
namespace {

// A way through the game a player can take, with "check-contrast STATE" wherever the screen
// shows a window in one of its states: every text on the screen then has to stand out from
// what is drawn beneath it by at least 4.5:1, big button texts too. "wait-for PATH" plays on
// until the node shows, so a change of the chat's pace does not move the states; "show-node
// PATH" shows what only a phone would (the WeChat login).
struct Journey {
    const char* name;
    const char* script;
};

const Journey kJourneys[] = {
    {"NewGuestLogin", R"(
server-fault init delay 1500
frames 30
check-contrast Loading, the bar half way
wait 3
check-contrast LoginUI, connecting to the server
wait-net
wait 0.7
check-contrast JoinUsWin, the agreement
tap JoinUsWin/Panel/AcceptBtn
wait 0.7
check-contrast ChooseWayWin, the ways to log in
show-node ChooseWayWin/Panel/BtnList/WXBtn
frames 2
check-contrast ChooseWayWin, with the WeChat button a phone shows
tap ChooseWayWin/Panel/BtnList/GuestBtn
wait-net
wait 0.5
check-contrast EnterGameWin, with the welcome banner
wait 3
check-contrast EnterGameWin, a new guest with its note
tap EnterGameWin/Panel/ExitBtn
wait 0.5
check-contrast EnterGameWin, asked before clearing
tap EnterGameWin/Confirm/Panel/CancelBtn
tap EnterGameWin/Panel/StartBtn
wait-net
wait 3
check-contrast RealNameWin, empty
tap RealNameWin/Panel/SubmitBtn
wait 0.4
check-contrast RealNameWin, with the error banner
wait 3
set-time 2025-06-16 20:30
input-text RealNameWin/Panel/NameInput 小明
input-text RealNameWin/Panel/IdInput 110105201506111239
check-contrast RealNameWin, filled in
tap RealNameWin/Panel/SubmitBtn
check-contrast RealNameWin, while the check is under way
wait-net
wait 0.7
expect-window TipsWindow
check-contrast TipsWindow, the minors' notice
)"},
    {"ReturningPlayerLogin", R"(
wait 3
wait-net
wait 0.7
tap JoinUsWin/Panel/AcceptBtn
wait 0.7
tap ChooseWayWin/Panel/BtnList/GuestBtn
wait-net
wait 0.7
save-set Money 777
save-set RealNameStatus 1
close-window EnterGameWin
wait 0.7
open-window EnterGameWin
wait 3
check-contrast EnterGameWin, a save kept on this computer
tap EnterGameWin/Panel/ExitBtn
wait 0.5
check-contrast EnterGameWin, asked before uploading and clearing
)"},
    {"LobbyNotices", R"(
enter-game
wait 3
check-contrast LobbyStage, the stage card
show-tips 体力不足|体力不够了，看一段视频就能把体力补满哦。
wait 0.6
check-contrast TipsWindow, the message box
tap TipsWindow/Panel/EnterBtn
wait 0.5
show-banner 金币不足
wait 0.4
check-contrast BannerTipWindow, the normal banner
wait 4
show-error-banner 金币不足，无法升级
wait 0.4
check-contrast BannerTipWindow, the error banner
wait 4
show-gold-tip 1200
wait 0.3
check-contrast GoldCoinTipWindow, the rising gold
wait 3
open-window LoginUIWin
wait-net
wait 3
check-contrast EnterGameWin, reopened over the lobby
)"},
    {"ChaptersAndLevels", R"(
enter-game
finish-level 201 eq
wait 1
close-window PassWindow
wait 1
open-window ChapterWindow
wait 1.2
check-contrast ChapterWindow, main stories with open and locked cards
tap ChapterWindow/SafeArea/Scroller/Content/Chapter3/Card/LockBox
wait 0.4
check-contrast ChapterWindow, the locked card's banner
wait 4
tap ChapterWindow/SafeArea/Tabs/SpecialToggle
wait 0.4
check-contrast ChapterWindow, character stories
tap ChapterWindow/SafeArea/Tabs/NormalToggle
wait 0.4
tap ChapterWindow/SafeArea/Scroller/Content/Chapter2/Card/OpenBtn
wait 1.2
expect-window LevelWindow
check-contrast LevelWindow, a played, the next and locked levels
)"},
    {"ChatToItsEnds", R"(
enter-game
start-level 1-1
wait 1.1
check-contrast ChatWindow, the chapter's card while the chat begins
wait-for ChatWindow/SafeArea/StartCrossBand/ActionNode
wait 0.6
check-contrast ChatWindow, the goal band
wait-for ChatWindow/SafeArea/BottomPanel/Bottom/OneBtn
wait 0.4
check-contrast ChatWindow, the first options
tap ChatWindow/SafeArea/Top/BackBtn
wait-for ChatWindow/LeaveConfirm/Panel
wait 0.4
check-contrast ChatWindow, asked before leaving
tap ChatWindow/LeaveConfirm/Panel/StayBtn
wait 0.4
tap ChatWindow/SafeArea/BottomPanel/Bottom/OneBtn
wait-for ChatWindow/SafeArea/BottomPanel/Bottom/OneBtn
wait 0.4
check-contrast ChatWindow, both kinds of bubbles and the options
tap ChatWindow/SafeArea/BottomPanel/Bottom/OneBtn
wait-for ChatWindow/SafeArea/BottomPanel/Bottom/TwoBtn
wait 0.4
tap ChatWindow/SafeArea/BottomPanel/Bottom/TwoBtn
wait 0.3
expect-active UIRoot/noticestation/EQIQWindow
check-contrast ChatWindow, the "+1" pop-up
wait-for ChatWindow/SafeArea/SuccessCrossBand/ActionNode
wait 0.6
check-contrast ChatWindow, the pass band
wait-for PassWindow/NextBtn
wait 0.6
check-contrast PassWindow, over the chat
close-window PassWindow
close-window ChatWindow
wait 1.2
start-level 1-1
wait-for ChatWindow/SafeArea/BottomPanel/Bottom/OneBtn
wait 0.4
tap ChatWindow/SafeArea/BottomPanel/Bottom/OneBtn
wait-for ChatWindow/SafeArea/BottomPanel/Bottom/TwoBtn
wait 0.4
tap ChatWindow/SafeArea/BottomPanel/Bottom/TwoBtn
wait-for ChatWindow/SafeArea/FailCrossBand/ActionNode
wait 0.6
check-contrast ChatWindow, the fail band
)"},
    {"PassAndFail", R"(
enter-game
finish-level 102 iq
wait 1
check-contrast PassWindow, a first pass with its rewards
close-window PassWindow
wait 1
finish-level 102 eq
wait 1
check-contrast PassWindow, a replay
tap PassWindow/BottomBtns/HomeBtn
wait 1
finish-level 201 fail
wait 1
check-contrast FailWindow
close-window FailWindow
wait 1
show-eqiq 1 1
wait 0.4
check-contrast EQIQWindow, the EQ pop-up
wait 1.5
show-eqiq 2 1
wait 0.4
check-contrast EQIQWindow, the IQ pop-up
)"},
    {"WatchAd", R"(
enter-game
start-level 1-1
wait 0.6
close-window ChatWindow
wait 1.2
open-window WatchAdWindow
wait 0.6
check-contrast WatchAdWindow, the offer at a discount
tap WatchAdWindow/Panel/WatchAdBtn
wait 2
check-contrast AdOverlay, the video's countdown
wait 3.3
check-contrast EQIQWindow, the stamina paid
wait 2
open-window WatchAdWindow
wait 1.5
tap WatchAdWindow/Panel/WatchAdBtn
wait 5.5
open-window WatchAdWindow
wait 1.5
tap WatchAdWindow/Panel/WatchAdBtn
wait 5.5
open-window WatchAdWindow
wait 1.5
check-contrast WatchAdWindow, the offer after the day's discounts
ad-mode nofill
tap WatchAdWindow/Panel/WatchAdBtn
wait 0.4
check-contrast WatchAdWindow, no video to be had
)"},
};

void PrintTo(const Journey& journey, std::ostream* out) {
    *out << journey.name;
}

class ReadableTextTest : public ::testing::TestWithParam<Journey> {
  protected:
    void SetUp() override {
        PlayScript::RegisterCommand("check-contrast", [this](const std::string& state) {
            CheckScreen(state);
            return std::optional<std::string>();
        });
        PlayScript::RegisterCommand("wait-for", WaitFor);
        PlayScript::RegisterCommand("show-node", ShowNode);
    }
    void TearDown() override {
        PlayScript::RegisterCommand("check-contrast", {});
        PlayScript::RegisterCommand("wait-for", {});
        PlayScript::RegisterCommand("show-node", {});
    }

    static std::optional<std::string> ShowNode(const std::string& path) {
        std::string why;
        Node* node = PlayScript::ResolvePath(path, why);
        if (node == nullptr) return why;
        node->SetActive(true);
        return std::nullopt;
    }

    static std::optional<std::string> WaitFor(const std::string& path) {
        constexpr double kFrame = 1.0 / 60, kLimit = 30;
        auto& engine = Engine::Get();
        for (double waited = 0; waited < kLimit; waited += kFrame) {
            std::string why;
            Node* node = PlayScript::ResolvePath(path, why);
            if (node != nullptr && node->ActiveInHierarchy() && node->IsVisibleByScale())
                return std::nullopt;
            engine.Step(kFrame);
        }
        return fmt::format("\"{}\" did not show within {} seconds", path, kLimit);
    }

    void CheckScreen(const std::string& state) {
        const auto walked = test::SourcedDrawList::Record(Engine::Get());
        DrawList drawn;
        Engine::Get().Render(drawn);
        if (auto difference = walked.DifferenceFrom(drawn)) {
            ADD_FAILURE() << state
                          << ": the check no longer walks the tree as the engine draws it: "
                          << *difference;
            return;
        }
        std::string faults;
        for (const auto& text : check_.Measure(walked))
            if (!text.Readable()) faults += "\n  " + text.Describe();
        if (!faults.empty()) ADD_FAILURE() << state << ":" << faults;
    }

    test::TextContrastCheck check_;
};

TEST_P(ReadableTextTest, EveryTextStandsOutFromWhatIsBeneathIt) {
    test::ScriptedGame game;
    ASSERT_TRUE(game.Ok()) << game.Failure();
    const std::string failure = game.Play(GetParam().script, GetParam().name);
    EXPECT_EQ(failure, "");
}

INSTANTIATE_TEST_SUITE_P(Journeys, ReadableTextTest, ::testing::ValuesIn(kJourneys),
                         [](const ::testing::TestParamInfo<Journey>& journey) {
                             return std::string(journey.param.name);
                         });

}  // namespace
}  // namespace quistel
