/*
 * Plays the game through scripted journeys and measures, at chosen moments, whether the texts on
 * the screen stand out from what lies beneath them. The fixture lends its own commands to the
 * script player for the length of one test. Play runs a script in a new game; the handlers resolve
 * a node, then act on it or measure the screen. CheckScreen gathers unreadable texts in a shared
 * list without failing its line, and Play appends that list to the script's own failure, so an
 * empty string means success. A last test spoils the lobby to show that the check can fail.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "support/ScriptedGame.h"
#include "support/SourcedDrawList.h"
#include "support/TextContrastCheck.h"
#include "ui/PlayScript.h"

namespace quistel {
namespace {

using Result = test::TextContrastCheck::Result;

// The game played by a script with "check-contrast PATH STATE" wherever the screen shows a
// window in one of its states: PATH names what the state is about (a window, a band, a
// banner), at least one text of it has to be on the screen then, and every text on the screen
// has to stand out from what is drawn beneath it by at least 4.5:1, big button texts too.
// "wait-for PATH" plays on until a text of PATH shows, so a change of the chat's pace does not
// move the states; "show-node PATH" shows what only a phone would (the WeChat login); "wheel
// PATH LINES" turns the mouse wheel over the middle of the node. "tint PATH #RRGGBBAA", "fade
// PATH OPACITY" and "picture PATH GROUP NAME" spoil a screen on purpose, to see the check
// catch it.
class ReadableTextTest : public ::testing::Test {
  protected:
    // RegisterCommand is called without an object, so the commands are kept outside the fixture
    // and have to be added for each test and taken back in TearDown.
    void SetUp() override {
        // This handler and the next one capture the fixture, because both measure with check_ and
        // this one also writes to faults_. They must not be called once the fixture is gone.
        PlayScript::RegisterCommand("check-contrast",
                                    [this](const std::string& args) { return CheckScreen(args); });
        PlayScript::RegisterCommand("wait-for",
                                    [this](const std::string& path) { return WaitFor(path); });
        // From here on the handlers are static functions. They reach the game through PlayScript
        // and the Engine singleton alone, so there is no fixture pointer to keep alive.
        PlayScript::RegisterCommand("show-node", ShowNode);
        PlayScript::RegisterCommand("wheel", Wheel);
        PlayScript::RegisterCommand("tint", Tint);
        PlayScript::RegisterCommand("fade", Fade);
        PlayScript::RegisterCommand("picture", Picture);
    }
    // Puts an empty handler in place of each name registered in SetUp, so that no lambda stays
    // behind with a pointer to a destroyed fixture. A command added to SetUp needs its name in
    // this list too.
    void TearDown() override {
        for (const char* command :
             {"check-contrast", "wait-for", "show-node", "wheel", "tint", "fade", "picture"})
            PlayScript::RegisterCommand(command, {});
    }

    // Plays the script in a game of its own; what failed: the first failed line, then every
    // text found unreadable, one a line.
    std::string Play(const std::string& script, const std::string& name) {
        // One test may call Play several times, as the table of spoiled lobbies does. Without this
        // the faults of an earlier script would be reported again for the next one.
        faults_.clear();
        // The game lives only as long as this call, so nothing a script opened, saved or spoiled
        // is carried on through this object to the next script.
        test::ScriptedGame game;
        // A game that could not be set up is reported with its own reason, and the script is not
        // played at all.
        if (!game.Ok()) return game.Failure();
        std::string failure = game.Play(script, name);
        // Every fault is put behind a line break. When the script itself went through but two
        // texts were unreadable, the result is an empty first line followed by two lines; it is
        // empty only when neither the script nor a check found anything.
        for (const auto& fault : faults_) failure += "\n" + fault;
        return failure;
    }

  private:
    // Cuts at the first space only, so the second part keeps its own spaces: "JoinUsWin the
    // agreement" gives "JoinUsWin" and "the agreement". Without a space the second part is empty.
    // It follows that the path given to a command that uses this must not contain a space itself.
    static std::pair<std::string, std::string> SplitFirst(const std::string& args) {
        const auto space = args.find(' ');
        if (space == std::string::npos) return {args, ""};
        return {args.substr(0, space), args.substr(space + 1)};
    }
    // Reads the whole text as one finite number, or gives nothing. "-100" gives -100, while "12x"
    // is refused because reading stops at the x.
    static std::optional<float> Number(const std::string& text) {
        char* end = nullptr;
        const float value = std::strtof(text.c_str(), &end);
        // The test for an empty text is needed on its own: strtof then reads nothing and leaves
        // end at the terminator, which looks like a complete read of 0. The test for a finite
        // value refuses "inf" and "nan", which strtof accepts, and numbers too large for a float.
        if (text.empty() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
        return value;
    }
    // Whether path is root itself or lies somewhere under it. The slash is added before comparing
    // so that a sibling with a longer name does not count: "Panel/BtnList" is not below
    // "Panel/Btn", though it starts with the same letters.
    static bool Below(const std::string& path, const std::string& root) {
        return path == root || path.starts_with(root + "/");
    }

    // The texts on the screen, once the walk is known to draw what the engine draws.
    std::optional<std::string> MeasureScreen(std::vector<Result>& texts) {
        // The recording and the engine's own rendering have to be taken from the same moment. No
        // Step may come between them, or a moving window could make the two lists differ for no
        // real reason.
        const auto walked = test::SourcedDrawList::Record(Engine::Get());
        DrawList drawn;
        Engine::Get().Render(drawn);
        // The measured list comes from a walk of its own, which also knows the source of what is
        // drawn. Comparing it with the engine's list first keeps a change in how the engine draws
        // from turning into wrong contrast results; it shows up as this failure instead.
        if (auto difference = walked.DifferenceFrom(drawn))
            return "the check no longer walks the tree as the engine draws it: " + *difference;
        // The caller's vector is filled only after the comparison has passed, so on a failure it
        // stays as it was.
        texts = check_.Measure(walked);
        return std::nullopt;
    }

    // Whether a text of the node is on the screen; what went wrong when the screen could not
    // be measured.
    std::optional<std::string> Shows(const Node& node, bool& shows) {
        // The flag is written only when the screen could be measured. A caller has to look at the
        // returned failure before it trusts the flag.
        std::vector<Result> texts;
        if (auto failed = MeasureScreen(texts)) return failed;
        // Results name their nodes by the full path, such as
        // "DontDestroyOnLoad/UIRoot/workstation/LobbyWindow/Bottom/...", while a script may write
        // just "LobbyWindow/Bottom". Asking the resolved node for its path makes the two
        // comparable.
        const std::string root = node.Path();
        shows = false;
        for (const auto& text : texts) shows = shows || Below(text.node, root);
        return std::nullopt;
    }

    // Handles check-contrast in two ways. A missing node, a screen that cannot be measured or a
    // state without text is returned and fails the line. An unreadable text is only added to
    // faults_, so the line still passes and one run can report the unreadable texts of several
    // states.
    std::optional<std::string> CheckScreen(const std::string& args) {
        const auto [path, state] = SplitFirst(args);
        std::string why;
        Node* node = PlayScript::ResolvePath(path, why);
        // The state's label goes in front of the reason, because the same path is often checked in
        // several states. For a closed window the result reads "the message box: window TipsWindow
        // is not open".
        if (node == nullptr) return state + ": " + why;
        std::vector<Result> texts;
        if (auto failed = MeasureScreen(texts)) return state + ": " + *failed;
        bool shows = false;
        // The loop goes over all measured texts, not just those of the node. The path decides only
        // whether the state is really there; a poor text elsewhere on the screen is a fault of
        // this state as well.
        for (const auto& text : texts) {
            shows = shows || Below(text.node, node->Path());
            if (!text.Readable()) faults_.push_back(state + ": " + text.Describe());
        }
        // Tested after the loop, so unreadable texts are already in faults_ even when the state
        // turns out to be missing, and Play reports both.
        if (!shows) return fmt::format("{}: no text of {} shows on the screen", state, path);
        return std::nullopt;
    }

    // A window or node that is still to come is waited for as its text is.
    std::optional<std::string> WaitFor(const std::string& path) {
        // The limit is counted in game time: 30 seconds in steps of 1/60 make about 1800 frames,
        // however fast the test runs. The limit is also printed in the failure, and a case in the
        // last test expects the words "within 30 seconds", so the two change together.
        constexpr double kFrame = 1.0 / 60, kLimit = 30;
        for (double waited = 0; waited < kLimit; waited += kFrame) {
            // The reason is dropped on purpose. A path that does not resolve yet is the normal
            // case while waiting, so it leads to the next frame and not to a failure.
            std::string why;
            // The path is resolved again in every frame. A step may open, close or rebuild a
            // window, so a node pointer must not be kept across it.
            if (Node* node = PlayScript::ResolvePath(path, why)) {
                bool shows = false;
                // A screen that cannot be measured ends the wait at once, since playing on would
                // only hide that reason behind the time limit.
                if (auto failed = Shows(*node, shows)) return failed;
                if (shows) return std::nullopt;
            }
            // The step comes after the look at the screen. A text that already shows therefore
            // ends the wait without moving the game on, and the line after wait-for starts from
            // the very frame in which the text was found.
            Engine::Get().Step(kFrame);
        }
        return fmt::format("no text of \"{}\" showed within {} seconds", path, kLimit);
    }

    // Switches on the named node only; its parents are left as they are. The guest login journey
    // plays two frames after this command before it measures the button.
    static std::optional<std::string> ShowNode(const std::string& path) {
        std::string why;
        Node* node = PlayScript::ResolvePath(path, why);
        if (node == nullptr) return why;
        node->SetActive(true);
        return std::nullopt;
    }

    // Takes a path and a number of lines, where the sign gives the direction: the journeys use
    // -100 to reach the end of a long message, and 20 and then -20 to go to the start and to the
    // end of the furniture strip.
    static std::optional<std::string> Wheel(const std::string& args) {
        const auto [path, lines] = SplitFirst(args);
        std::string why;
        Node* node = PlayScript::ResolvePath(path, why);
        if (node == nullptr) return why;
        const auto turn = Number(lines);
        // An empty or partly numeric text fails the line here, before the wheel is turned.
        if (!turn) return fmt::format("expected a number of lines, found \"{}\"", lines);
        const Vec2 size = node->RectSize();
        // Half the size is the middle in the node's own coordinates, (100, 40) for a node of 200 x
        // 80. The world transform carries that point to where the node is now, so the wheel also
        // meets a node inside a moved or scaled parent.
        Engine::Get().ScrollWheel(node->WorldTransform().Apply({size.x / 2, size.y / 2}), *turn);
        return std::nullopt;
    }

    // Splits off the path and takes all the rest as the colour. The colour is parsed before the
    // node is touched, so a line that fails changes nothing.
    static std::optional<std::string> Tint(const std::string& args) {
        const auto [path, hex] = SplitFirst(args);
        std::string why;
        Node* node = PlayScript::ResolvePath(path, why);
        if (node == nullptr) return why;
        const auto color = Color::FromHex(hex);
        if (!color) return fmt::format("\"{}\" is no colour", hex);
        // The label is asked first. On a node with both a label and an image only the text changes
        // colour and the image keeps its own.
        if (auto* label = node->GetComponent<Label>())
            label->color = *color;
        else if (auto* image = node->GetComponent<Image>())
            image->color = *color;
        else
            return fmt::format("\"{}\" has neither a label nor an image", path);
        return std::nullopt;
    }

    // Sets the opacity of the node itself, and the texts under it fade along: 0.2 on the box of
    // doors is measured as an alpha of 0.2 x 255 = 51, the 33 at the end of "#4A3B3633" expected
    // in the last test.
    static std::optional<std::string> Fade(const std::string& args) {
        const auto [path, opacity] = SplitFirst(args);
        std::string why;
        Node* node = PlayScript::ResolvePath(path, why);
        if (node == nullptr) return why;
        const auto value = Number(opacity);
        if (!value) return fmt::format("expected an opacity, found \"{}\"", opacity);
        // The number is passed on as it was read, without being limited to the range from 0 to 1,
        // so the script has to keep to that range.
        node->opacity = *value;
        return std::nullopt;
    }

    // Splits twice, first the path from the rest, then the group from the name. "bg
    // bg_office_night" gives the group "bg" and the name "bg_office_night".
    static std::optional<std::string> Picture(const std::string& args) {
        const auto [path, rest] = SplitFirst(args);
        const auto [group, name] = SplitFirst(rest);
        std::string why;
        Node* node = PlayScript::ResolvePath(path, why);
        if (node == nullptr) return why;
        auto* image = node->GetComponent<Image>();
        // Unlike tint, this command has no use for a label, so a node without an image fails the
        // line.
        if (image == nullptr) return fmt::format("\"{}\" has no image", path);
        image->SetPicture(group, name);
        return std::nullopt;
    }

    test::TextContrastCheck check_;
    // Filled by CheckScreen as "state: description" and read by Play once the script has ended. It
    // belongs to a single call of Play, which empties it at the start.
    std::vector<std::string> faults_;
};

// A way through the game a player can take.
struct Journey {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores only, as GoogleTest demands.
    const char* name;
    // Commands for the script player, one a line, run from the top. The raw strings begin and end
    // with a line break, so they hold empty lines too, and some hold notes that start with #.
    const char* script;
};

// Lines build on each other: a check sees whatever the lines before it left open, so moving or
// removing one can change all later states of that journey. Waits are fitted to the game's own
// timing; ChatReading waits 2.6 seconds because the goal band takes 2.5. The server-fault delays
// stretch a passing state, such as the check under way in RealNameWin, so that it can be measured.
// Words after the path of check-contrast are only the label for a failure and may be changed
// freely.
const Journey kJourneys[] = {
    {"NewGuestLogin", R"(
server-fault init delay 1500
frames 30
check-contrast Loading the bar half way
wait 3
check-contrast LoginUIWin/Tip LoginUI, connecting to the server
wait-net
wait 0.7
check-contrast JoinUsWin the agreement
tap JoinUsWin/Panel/AcceptBtn
wait 0.7
check-contrast ChooseWayWin the ways to log in
show-node ChooseWayWin/Panel/BtnList/WXBtn
frames 2
check-contrast ChooseWayWin/Panel/BtnList/WXBtn ChooseWayWin, with the WeChat button a phone shows
tap ChooseWayWin/Panel/BtnList/GuestBtn
wait-net
wait 0.5
check-contrast UIRoot/noticestation/BannerTipWindow EnterGameWin, with the welcome banner
wait 3
check-contrast EnterGameWin/Panel/Note EnterGameWin, a new guest with its note
tap EnterGameWin/Panel/ExitBtn
wait 0.5
check-contrast EnterGameWin/Confirm EnterGameWin, asked before clearing
tap EnterGameWin/Confirm/Panel/CancelBtn
tap EnterGameWin/Panel/StartBtn
wait-net
wait 3
check-contrast RealNameWin RealNameWin, empty
tap RealNameWin/Panel/SubmitBtn
wait 0.4
check-contrast UIRoot/noticestation/BannerTipWindow RealNameWin, with the error banner
wait 3
set-time 2025-06-16 20:30
input-text RealNameWin/Panel/NameInput 小明
input-text RealNameWin/Panel/IdInput 110105201506111239
check-contrast RealNameWin/Panel/IdInput RealNameWin, filled in
server-fault cid-check delay 1500
tap RealNameWin/Panel/SubmitBtn
check-contrast RealNameWin/Panel/SubmitBtn RealNameWin, while the check is under way
wait-net
wait 0.7
check-contrast TipsWindow the minors' notice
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
check-contrast EnterGameWin/Panel/Note EnterGameWin, a save kept on this computer
tap EnterGameWin/Panel/ExitBtn
wait 0.5
check-contrast EnterGameWin/Confirm EnterGameWin, asked before uploading and clearing
)"},
    {"LobbyNotices", R"(
enter-game
wait 3
check-contrast LobbyWindow LobbyWindow, a new player's lobby
show-tips 体力不足|体力不够了，看一段视频就能把体力补满哦。
wait 0.6
check-contrast TipsWindow the message box
tap TipsWindow/Panel/EnterBtn
wait 0.5
show-tips 用户协议|欢迎来到 Quistel！我们非常重视你的个人信息和隐私保护。开始游戏前，请仔细阅读下面的协议，了解我们如何收集、使用和保护你的信息。欢迎来到 Quistel！我们非常重视你的个人信息和隐私保护。开始游戏前，请仔细阅读下面的协议，了解我们如何收集、使用和保护你的信息。欢迎来到 Quistel！我们非常重视你的个人信息和隐私保护。开始游戏前，请仔细阅读下面的协议，了解我们如何收集、使用和保护你的信息。欢迎来到 Quistel！我们非常重视你的个人信息和隐私保护。开始游戏前，请仔细阅读下面的协议，了解我们如何收集、使用和保护你的信息。欢迎来到 Quistel！我们非常重视你的个人信息和隐私保护。开始游戏前，请仔细阅读下面的协议，了解我们如何收集、使用和保护你的信息。欢迎来到 Quistel！我们非常重视你的个人信息和隐私保护。开始游戏前，请仔细阅读下面的协议，了解我们如何收集、使用和保护你的信息。
wait 0.6
check-contrast TipsWindow/Panel/Msg TipsWindow, a message longer than the screen, at its start
wheel TipsWindow/Panel/Msg -100
wait 1
check-contrast TipsWindow/Panel/Msg TipsWindow, the long message scrolled to its end
tap TipsWindow/Panel/EnterBtn
wait 0.5
show-banner 金币不足
wait 0.4
check-contrast UIRoot/noticestation/BannerTipWindow BannerTipWindow, the notice kind
wait 4
show-error-banner 金币不足，无法升级
wait 0.4
check-contrast UIRoot/noticestation/BannerTipWindow BannerTipWindow, the error kind
wait 4
show-banner 今日快速工作次数已用完，明天再来吧
wait 0.1
show-error-banner 存档没能传到云端，本机存档没有删除，请稍后再试；游戏每分钟会再试一次，也可以回到大厅后手动保存。
wait 0.4
check-contrast UIRoot/noticestation/BannerTipWindow BannerTipWindow, a wrapped error over a notice
wait 4
show-gold-tip 1200
wait 0.3
check-contrast UIRoot/noticestation/GoldIcoTipPoolPre GoldCoinTipWindow, the rising gold
wait 3
show-mask
wait 0.3
check-contrast UIRoot/noticestation/MaskWin MaskWin, the input mask while a video loads
hide-mask
wait 0.3
open-window LoginUIWin
wait-net
wait 3
check-contrast EnterGameWin EnterGameWin, reopened over the lobby
)"},
    {"JobScreens", R"(
save-set Eq 3
enter-game
wait 4.3
check-contrast LobbyWindow/SafeArea/JobWindowBtn LobbyWindow, the job card with a payment rising beside it
tap LobbyWindow/SafeArea/JobWindowBtn
wait 0.7
check-contrast UIRoot/noticestation/BannerTipWindow JobWindow, the banner of a career unlocked
wait 2.5
check-contrast JobWindow JobWindow, held careers and careers still locked
tap JobWindow/SafeArea/Scroller/Content/Cards/职场文员/JobCell
wait 0.3
check-contrast JobWindow/SafeArea/Scroller JobWindow, another card chosen
)"},
    {"WorkRewards", R"(
save-away 7200
enter-game
wait 0.7
check-contrast JobOffLineWindow JobOffLineWindow, the salary of two hours away
tap JobOffLineWindow/Panel/RewardBtn
wait 0.7
offer-event 1
offer-event 4
wait 1.2
check-contrast LobbyWindow/SafeArea/Book LobbyWindow, job events in the book column
tap LobbyWindow/SafeArea/Book/JobEvtBtn2
wait 0.7
check-contrast JobEvtWindow JobEvtWindow, an event to take only
tap JobEvtWindow/Panel/BackBtn
wait 0.7
tap LobbyWindow/SafeArea/Book/JobEvtBtn1
wait 0.7
check-contrast JobEvtWindow JobEvtWindow, an event to take or double
tap JobEvtWindow/Panel/BackBtn
wait 0.7
add-exp 100000
wait 1
tap LobbyWindow/SafeArea/HangBtn
wait 0.7
check-contrast HangWindow HangWindow, four hours of salary for a video
tap HangWindow/Panel/WatchAdBtn
wait 5.2
check-contrast UIRoot/noticestation/GoldCoinWindow GoldCoinWindow, the four hours paid
)"},
    {"ChaptersAndLevels", R"(
enter-game
finish-level 201 eq
wait 1
close-window PassWindow
wait 1
open-window ChapterWindow
wait 1.2
check-contrast ChapterWindow/SafeArea/Scroller/Content/Chapter3/Card/LockBox ChapterWindow, main stories with open and locked cards
tap ChapterWindow/SafeArea/Scroller/Content/Chapter3/Card/LockBox
wait 0.4
check-contrast UIRoot/noticestation/BannerTipWindow ChapterWindow, the locked card's banner
wait 4
tap ChapterWindow/SafeArea/Tabs/SpecialToggle
wait 0.4
check-contrast ChapterWindow/SafeArea/Scroller/Content/Chapter101/Card/DescImage ChapterWindow, character stories
tap ChapterWindow/SafeArea/Scroller/Content/Chapter101/Card/LockBox
wait 0.4
check-contrast UIRoot/noticestation/BannerTipWindow ChapterWindow, a side story's lock tip
wait 4
tap ChapterWindow/SafeArea/Tabs/NormalToggle
wait 0.4
tap ChapterWindow/SafeArea/Scroller/Content/Chapter2/Card/OpenBtn
wait 1.2
check-contrast LevelWindow/SafeArea/Scroller/Content/Level3/Card/LockBox LevelWindow, a played, the next and locked levels
tap LevelWindow/SafeArea/Scroller/Content/Level3/Card/LockBox
wait 0.4
check-contrast UIRoot/noticestation/BannerTipWindow LevelWindow, a locked level's tip
)"},
    {"ChatToItsEnds", R"(
enter-game
start-level 1-1
wait 1.1
check-contrast ChatWindow/SafeArea/ChapterCard ChatWindow, the chapter's card while the chat begins
wait-for ChatWindow/SafeArea/StartCrossBand
wait 0.6
check-contrast ChatWindow/SafeArea/StartCrossBand ChatWindow, the goal band
wait-for ChatWindow/SafeArea/BottomPanel/Bottom/OneBtn
wait 0.4
check-contrast ChatWindow/SafeArea/BottomPanel ChatWindow, the first options
tap ChatWindow/SafeArea/Top/BackBtn
wait-for ChatWindow/LeaveConfirm/Panel
wait 0.4
check-contrast ChatWindow/LeaveConfirm ChatWindow, asked before leaving
tap ChatWindow/LeaveConfirm/Panel/StayBtn
wait 0.4
tap ChatWindow/SafeArea/BottomPanel/Bottom/OneBtn
wait-for ChatWindow/SafeArea/BottomPanel/Bottom/OneBtn
wait 0.4
check-contrast ChatWindow/SafeArea/ChatList ChatWindow, both kinds of bubbles and the options
tap ChatWindow/SafeArea/BottomPanel/Bottom/OneBtn
wait-for ChatWindow/SafeArea/BottomPanel/Bottom/TwoBtn
wait 0.4
tap ChatWindow/SafeArea/BottomPanel/Bottom/TwoBtn
wait 0.3
check-contrast UIRoot/noticestation/EQIQWindow ChatWindow, the "+1" pop-up
wait-for ChatWindow/SafeArea/SuccessCrossBand
wait 0.6
check-contrast ChatWindow/SafeArea/SuccessCrossBand ChatWindow, the pass band
wait-for PassWindow/NextBtn
wait 0.6
check-contrast PassWindow PassWindow, over the chat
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
wait-for ChatWindow/SafeArea/FailCrossBand
wait 0.6
check-contrast ChatWindow/SafeArea/FailCrossBand ChatWindow, the fail band
)"},
    {"ChatReading", R"(
enter-game
start-level 2-1
wait 0.7
tap ChatWindow/SafeArea/ChapterCard
# The goal band slides in, stays and fades away in 2.5 s.
wait 2.6
wait-for ChatWindow/SafeArea/BottomPanel/Bottom/TwoBtn
wait 0.4
tap ChatWindow/SafeArea/BottomPanel/Bottom/TwoBtn
wait 0.4
check-contrast ChatWindow/SafeArea/ChatList/Content/ChatCellNarration ChatWindow, a narration row
tap ChatWindow/SafeArea/Top/PaceBtn
wait 0.3
check-contrast ChatWindow/SafeArea/Top/PaceBtn ChatWindow, the fast pace
tap ChatWindow/SafeArea/Top/PaceBtn
wait 0.3
check-contrast ChatWindow/SafeArea/Top/PaceBtn ChatWindow, the slow pace
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
wait-for ChatWindow/SafeArea/BottomPanel/Bottom/TwoBtn
wait 0.4
tap ChatWindow/SafeArea/BottomPanel/Bottom/TwoBtn
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
wait 0.4
check-contrast ChatWindow/SafeArea/ChatList ChatWindow, narration rows among the bubbles
tap ChatWindow/SafeArea/Top/BackBtn
wait 0.4
check-contrast ChatWindow/LeaveConfirm ChatWindow, asked before leaving a level half read
)"},
    {"NarrationAtNight", R"(
# Narration rows have no bubble of their own, only a see-through pill over the level's picture:
# the office at night, and the roof with its lights.
enter-game
start-level 3-4
wait 2.6
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
wait-for ChatWindow/SafeArea/BottomPanel/Bottom/TwoBtn
wait 0.4
check-contrast ChatWindow/SafeArea/ChatList/Content/ChatCellNarration ChatWindow, narration over the office at night
close-window ChatWindow
wait 1.2
start-level 4-3
wait 2.6
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
wait-for ChatWindow/SafeArea/BottomPanel/Bottom/TwoBtn
wait 0.4
check-contrast ChatWindow/SafeArea/ChatList/Content/ChatCellNarration ChatWindow, a long narration at night
close-window ChatWindow
wait 1.2
start-level 4-4
wait 2.6
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
tap ChatWindow/SafeArea/ChatList
wait 0.4
check-contrast ChatWindow/SafeArea/ChatList/Content/ChatCellNarration ChatWindow, narration on the roof
)"},
    {"PassAndFail", R"(
enter-game
finish-level 102 iq
wait 1
check-contrast PassWindow PassWindow, a first pass with its rewards
close-window PassWindow
wait 1
finish-level 102 eq
wait 1
check-contrast PassWindow PassWindow, a replay
tap PassWindow/BottomBtns/HomeBtn
wait 1
finish-level 201 fail
wait 1
check-contrast FailWindow FailWindow
close-window FailWindow
wait 1
show-eqiq 1 1
wait 0.4
check-contrast UIRoot/noticestation/EQIQWindow EQIQWindow, the EQ pop-up
wait 1.5
show-eqiq 2 1
wait 0.4
check-contrast UIRoot/noticestation/EQIQWindow EQIQWindow, the IQ pop-up
)"},
    {"WatchAd", R"(
enter-game
start-level 1-1
wait 0.6
close-window ChatWindow
wait 1.2
open-window WatchAdWindow
wait 0.6
check-contrast WatchAdWindow WatchAdWindow, the offer at a discount
tap WatchAdWindow/Panel/WatchAdBtn
wait 2
check-contrast UIRoot/noticestation/AdOverlay AdOverlay, the video's countdown
wait 3.3
check-contrast UIRoot/noticestation/EQIQWindow EQIQWindow, the stamina paid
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
check-contrast WatchAdWindow WatchAdWindow, the offer after the day's discounts
ad-mode nofill
tap WatchAdWindow/Panel/WatchAdBtn
wait 0.4
check-contrast UIRoot/noticestation/BannerTipWindow WatchAdWindow, no video to be had
)"},
    {"Collections", R"(
save-set Buffs {"3002":800,"3003":800}
save-set RedDict {"3":[40003]}
save-set BagDict {"20001":{"Count":20},"20002":{"Count":7}}
save-set NpcDict {"3":1}
save-set UnlockFbIds [103]
save-set Chapter {"103":{"PassPart":{"1":4},"Index":1,"JumpTo":2}}
enter-game
open-window NpcCollectionWindow
wait 1.2
check-contrast NpcCollectionWindow NpcCollectionWindow, a character to unlock, one collecting, one unlocked
tap NpcCollectionWindow/SafeArea/Scroll View/Viewport/Content/2/DetailBtn
wait 0.8
check-contrast NpcDetailWindow NpcDetailWindow, a character still collecting
tap NpcDetailWindow/Panel/BtnConfirm
wait 0.5
tap NpcCollectionWindow/SafeArea/Scroll View/Viewport/Content/1/DetailBtn
wait 0.8
check-contrast NpcUnlockWindow NpcUnlockWindow, the character just unlocked
tap NpcUnlockWindow/Panel/BtnConfirm
wait 0.5
tap NpcCollectionWindow/SafeArea/Top/BackBtn
wait 1.2
open-window SmallFurnitureCollectionWindow
wait 0.8
check-contrast SmallFurnitureCollectionWindow SmallFurnitureCollectionWindow, two decorations, one new
tap SmallFurnitureCollectionWindow/Panel/Scroll View/Viewport/Content/40003
wait 0.8
check-contrast SmallFurnitureDetailWindow SmallFurnitureDetailWindow, a decoration
)"},
    {"EmptyDecorations", R"(
enter-game
open-window SmallFurnitureCollectionWindow
wait 0.8
check-contrast SmallFurnitureCollectionWindow SmallFurnitureCollectionWindow, none yet
)"},
    {"FurnitureStrip", R"(
save-set Money 150
save-set Buffs {"3002":800}
save-set NormalFurnitureDict {"Sofa":{"Id":101,"Level":1,"Status":2,"TotalLv":1},"TvDask":{"Id":201,"Level":0,"Status":1,"TotalLv":0},"Dask":{"Id":301,"Level":3,"Status":2,"TotalLv":3},"Fan":{"Id":401,"Level":0,"Status":0,"TotalLv":0},"Chest":{"Id":501,"Level":0,"Status":0,"TotalLv":0},"Bed":{"Id":601,"Level":1,"Status":2,"TotalLv":1},"Tv":{"Id":701,"Level":0,"Status":0,"TotalLv":0},"Shoebox":{"Id":801,"Level":0,"Status":0,"TotalLv":0},"DiningTables":{"Id":901,"Level":0,"Status":0,"TotalLv":0},"Washer":{"Id":1001,"Level":0,"Status":0,"TotalLv":0}}
enter-game
wait 2
wheel LobbyWindow/Bottom/NormalFurniture/Viewport 20
wait 1
check-contrast LobbyWindow/Bottom/NormalFurniture/Viewport/Content/Sofa LobbyWindow, a discounted step, a piece to buy, a step the gold is short of
wheel LobbyWindow/Bottom/NormalFurniture/Viewport -20
wait 1
check-contrast LobbyWindow/Bottom/NormalFurniture LobbyWindow, the locked end of the strip
tap LobbyWindow/Bottom/NormalFurniture/Viewport/Content/Washer/Lock
wait 0.4
check-contrast UIRoot/noticestation/BannerTipWindow LobbyWindow, a locked slot's level
)"},
    {"SpecialFurniture", R"(
save-set BagDict {"30001":{"Count":10},"30003":{"Count":4}}
enter-game
open-window SpecialFurnitureCollectionWindow
wait 1.5
check-contrast SpecialFurnitureCollectionWindow SpecialFurnitureCollectionWindow, a piece to assemble and pieces collecting
tap SpecialFurnitureCollectionWindow/SafeArea/Scroll View/Viewport/Content/Microwave/ClickBtn
wait 1
check-contrast SpecialFurnitureDetailWindow SpecialFurnitureDetailWindow, too few fragments
tap SpecialFurnitureDetailWindow/Panel/Confirm
wait 0.6
tap SpecialFurnitureCollectionWindow/SafeArea/Scroll View/Viewport/Content/WorkDesk/ClickBtn
wait 3
check-contrast SpecialFurnitureUnlockWindow SpecialFurnitureUnlockWindow, a piece just assembled
tap SpecialFurnitureUnlockWindow/Panel/BtnConfirm
wait 0.6
check-contrast SpecialFurnitureCollectionWindow SpecialFurnitureCollectionWindow, an assembled piece
tap SpecialFurnitureCollectionWindow/SafeArea/Scroll View/Viewport/Content/WorkDesk/ClickBtn
wait 1
check-contrast SpecialFurnitureDetailWindow SpecialFurnitureDetailWindow, an assembled piece to raise
tap SpecialFurnitureDetailWindow/Panel/UpBtn
wait 0.4
check-contrast UIRoot/noticestation/BannerTipWindow SpecialFurnitureDetailWindow, too few fragments to raise
)"},
    {"SaveConflict", R"(
wait 3
wait-net
wait 0.7
tap JoinUsWin/Panel/AcceptBtn
wait 0.7
tap ChooseWayWin/Panel/BtnList/GuestBtn
wait-net
wait 0.7
save-set Money 1220
save-set RealNameStatus 1
tap EnterGameWin/Panel/ExitBtn
tap EnterGameWin/Confirm/Panel/OkBtn
wait-net
wait 0.7
save-set Money 35800
save-set Level 23
save-set UT "1750508100"
save-set SyncUT "1750000000"
tap ChooseWayWin/Panel/BtnList/GuestBtn
wait-net
wait 0.7
tap EnterGameWin/Panel/StartBtn
wait-net
wait 3
check-contrast SaveConflictWin SaveConflictWin, both saves side by side
server-fault save-archive delay 1500
server-fault save-archive status 500
tap SaveConflictWin/Panel/Cloud/KeepBtn
frames 20
check-contrast SaveConflictWin/Panel/Note SaveConflictWin, while the choice goes up
wait-net
frames 20
check-contrast UIRoot/noticestation/BannerTipWindow SaveConflictWin, the choice the server could not take
)"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Journey. Without it a failing test would show its parameter as raw bytes of the struct instead
// of the journey's name.
void PrintTo(const Journey& journey, std::ostream* out) {
    *out << journey.name;
}

// Adds the journey parameter to the fixture above, so the parameterized test has the same commands
// and Play, while the plain test below can go on using the fixture without a parameter.
class ReadableJourneyTest : public ReadableTextTest,
                            public ::testing::WithParamInterface<Journey> {};

// Compares with the empty string rather than testing a flag, so that a failure prints the failed
// line and all the unreadable texts of the journey in one message.
TEST_P(ReadableJourneyTest, EveryTextStandsOutFromWhatIsBeneathIt) {
    EXPECT_EQ(Play(GetParam().script, GetParam().name), "");
}

// Turns each row of the table into a test of its own, so a new journey needs only a new row and
// one that fails does not stop the others.
INSTANTIATE_TEST_SUITE_P(Journeys, ReadableJourneyTest, ::testing::ValuesIn(kJourneys),
                         [](const ::testing::TestParamInfo<Journey>& journey) {
                             // Without this generator the tests would be numbered by their place
                             // in the table, and a row put in the middle would rename those after
                             // it.
                             return std::string(journey.param.name);
                         });

// The check fails, naming the node and the colours, where a player could not read a text; and
// a state that is not on the screen fails the journey rather than passing on what is.
TEST_F(ReadableTextTest, TheCheckFailsWhereAPlayerCouldNotRead) {
    // The first field names the case in the trace and is also the name given to Play. The second
    // is added to the common start of the script, and the third is a piece of text the failure has
    // to contain.
    struct Case {
        const char* what;
        const char* lines;
        const char* found;
    };
    // The first three cases go through faults_, the next two are failures returned by CheckScreen,
    // and the last comes from WaitFor. Equal colours have equal luminance, so their ratio is
    // exactly 1.00:1. The faded case stops at "(seen " and so leaves the blended colour open. At
    // opacity 0 the text is no longer counted as shown, so the state is reported as missing and
    // not as unreadable.
    const Case cases[] = {
        {"a button's text in its fill colour",
         "tint LobbyWindow/Bottom/RightBox/QuickGameBtn/Text #B8473CFF\ncheck-contrast LobbyWindow/Bottom/RightBox the story's doors",
         "the story's doors: DontDestroyOnLoad/UIRoot/workstation/LobbyWindow/Bottom/RightBox/QuickGameBtn/Text \"快速开始\": #B8473C on #B8473C "
         "(DontDestroyOnLoad/UIRoot/workstation/LobbyWindow/Bottom/RightBox/QuickGameBtn) = 1.00:1"},
        {"the doors faded to a fifth", "fade LobbyWindow/Bottom/RightBox 0.2\ncheck-contrast LobbyWindow/Bottom/RightBox the story's doors",
         "the story's doors: DontDestroyOnLoad/UIRoot/workstation/LobbyWindow/Bottom/RightBox/ChooseLevelBtn/Text \"剧情章节\": #4A3B3633 (seen "},
        {"a text over a dark picture much like it",
         "picture LobbyWindow/Bottom/RightBox/ChooseLevelBtn bg bg_office_night\ncheck-contrast LobbyWindow/Bottom/RightBox the story's doors",
         "the story's doors: DontDestroyOnLoad/UIRoot/workstation/LobbyWindow/Bottom/RightBox/ChooseLevelBtn/Text \"剧情章节\": #4A3B36 on #38436A "
         "(DontDestroyOnLoad/UIRoot/workstation/LobbyWindow/Bottom/RightBox/ChooseLevelBtn) = 1.10:1"},
        {"a window that never opened", "check-contrast TipsWindow the message box",
         "the message box: window TipsWindow is not open"},
        {"a node that shows no text", "fade LobbyWindow/Bottom/RightBox 0\ncheck-contrast LobbyWindow/Bottom/RightBox the story's doors",
         "the story's doors: no text of LobbyWindow/Bottom/RightBox shows on the screen"},
        {"a text that never comes", "wait-for TipsWindow",
         "no text of \"TipsWindow\" showed within 30 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // LobbyNotices checks the lobby after these same two lines and has to pass there. What
        // fails here therefore comes from the lines added by the case.
        const std::string failure = Play(std::string("enter-game\nwait 3\n") + c.lines, c.what);
        // Looks for a part of the failure instead of comparing all of it, because spoiling a box
        // with several texts can add a line for each of them.
        EXPECT_NE(failure.find(c.found), std::string::npos) << failure;
    }
}

}  // namespace
}  // namespace quistel
