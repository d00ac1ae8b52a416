/*
 * Gives play scripts the commands that walk the login chain, set its conditions and check its
 * outcome. Each handler returns nothing on success and a message on failure. PlayIntoLobby repeats
 * one round until the lobby manager reports a login: wait for the network, do one step on whatever
 * window is open, then run frames so the game can react. The other commands act on the input
 * fields, the environment's clock, the save file and the local server, the last through a hook
 * that must be set before faults can be sent.
 */
#include "net/LoginScriptCommands.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/ILobbyBoot.h"
#include "engine/Engine.h"
#include "engine/EngineClock.h"
#include "engine/Node.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Label.h"
#include "net/HTTPController.h"
#include "net/IdCardNumber.h"
#include "net/RealNameWin.h"
#include "platform/AppEnvironment.h"
#include "save/KeyValueFile.h"
#include "ui/PlayScript.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

using Result = std::optional<std::string>;

constexpr double kFrame = 1.0 / 60;
// Long enough for a dialog's entrance to settle before the next tap.
constexpr double kSettle = 0.7;
// The first limit is counted in engine time, the second is handed to WaitIdle. PlayIntoLobby's
// messages spell out 60 and 20, so change them together.
constexpr double kEnterLimit = 60;
constexpr double kNetLimit = 20;

// A function-local static exists from its first use, so the hook can be set at any point of
// start-up. It is empty until then, which ServerFaultCommand checks.
ServerFaultHook& FaultHook() {
    static ServerFaultHook hook;
    return hook;
}

// Only the first run of spaces separates: "a  b c" gives "a" and "b c". Without a space the rest
// is empty, and a leading space gives an empty first word, which the callers that need a key or
// path refuse.
std::pair<std::string, std::string> SplitFirst(const std::string& text) {
    const auto space = text.find(' ');
    if (space == std::string::npos) return {text, ""};
    const auto rest = text.find_first_not_of(' ', space);
    return {text.substr(0, space), rest == std::string::npos ? "" : text.substr(rest)};
}

// The whole text must be the number: "", "12x" and a value too large for int all give nothing.
// "-5" does parse, so the caller checks the sign.
std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

ILobbyBoot* Manager() {
    return Engine::Get().SceneRoot().GetComponent<ILobbyBoot>();
}

// A scene root without a manager counts as not entered.
bool Entered() {
    auto* manager = Manager();
    return manager != nullptr && manager->LoggedIn();
}

void Run(double seconds) {
    auto& engine = Engine::Get();
    // The tolerance keeps rounding from adding a frame: 0.7 seconds is 42 frames of 1/60, and a
    // sum a hair short of the end would otherwise run a 43rd.
    const double end = engine.Time() + seconds;
    while (engine.Time() < end - 1e-9 && !engine.QuitRequested()) engine.Step(kFrame);
}

// Being known to the WindowManager is not enough: a hidden window, or one with an inactive root,
// gives null, so the walk doesn't act on it.
Node* OpenWindowNode(WindowType type) {
    BaseWindow* window = WindowManager::Instance().Find(type);
    if (window == nullptr || !window->IsVisible()) return nullptr;
    Node* root = window->GetRoot();
    return root != nullptr && root->ActiveInHierarchy() ? root : nullptr;
}

// False covers a closed window, a missing node and a refused tap alike, which lets PlayOneStep try
// one window after another.
bool TapIn(WindowType type, const char* path) {
    Node* root = OpenWindowNode(type);
    Node* node = root != nullptr ? root->Find(path) : nullptr;
    return node != nullptr && Engine::Get().TapNode(*node);
}

void Type(Node& root, const char* path, const std::string& text) {
    if (Node* node = root.Find(path))
        if (auto* field = node->GetComponent<InputField>()) field->SetText(text);
}

// One step of a player walking through the login chain; false when nothing could be done.
bool PlayOneStep(std::string& why) {
    // Checked before the other windows, since a message ends the walk even if a login window is
    // open as well.
    if (Node* tips = OpenWindowNode(WindowType::TipsWindow)) {
        Node* msg = tips->Find("Panel/Msg");
        auto* label = msg != nullptr ? msg->GetComponentInChildren<Label>() : nullptr;
        why = fmt::format("the game showed the message \"{}\" instead of the lobby",
                          label != nullptr ? label->Text() : std::string());
        return false;
    }
    if (Node* form = OpenWindowNode(WindowType::RealNameWin)) {
        auto* window = WindowManager::Instance().GetWindow<RealNameWin>(WindowType::RealNameWin);
        // The form has been submitted and the answer is pending; reporting progress makes the
        // caller wait instead of submitting again.
        if (window != nullptr && window->IsChecking()) return true;
        const LocalDate today = AppEnvironment::Get().clock->LocalNow();
        Type(*form, "Panel/NameInput", "测试玩家");
        // Counted from the game's clock, so the holder stays an adult after set-time: in 2024 the
        // birth date is 7 March 1994, an age of 29 or 30.
        Type(*form, "Panel/IdInput", MakeIdCardNumber(today.year - 30, 3, 7));
        return TapIn(WindowType::RealNameWin, "Panel/SubmitBtn");
    }
    if (TapIn(WindowType::EnterGameWin, "Panel/StartBtn")) return true;
    // Tried before the agreement because JoinUsWin opens this window before closing itself, so
    // both may be up at once.
    if (TapIn(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn")) return true;
    if (TapIn(WindowType::JoinUsWin, "Panel/AcceptBtn")) return true;
    // Nothing to press: the chain is waiting for the server or for a load.
    return true;
}

}  // namespace

std::optional<std::string> PlayIntoLobby() {
    auto& engine = Engine::Get();
    // Each round runs kSettle seconds of frames, so the loop ends even when there is nothing to
    // press, after about 86 rounds. The limit is tested between rounds only.
    const double end = engine.Time() + kEnterLimit;
    while (!Entered() && engine.Time() < end && !engine.QuitRequested()) {
        if (!HTTPController::Get().WaitIdle(kNetLimit))
            return std::string("the server did not answer within 20 seconds");
        std::string why;
        if (!PlayOneStep(why)) return why;
        Run(kSettle);
    }
    // Asked again because the loop also ends on the time limit or a quit.
    if (!Entered()) return std::string("the game did not reach the lobby within 60 seconds");
    return std::nullopt;
}

namespace {

// Everything after the path is the text, inner spaces included; with no text the field is set to
// an empty string.
Result InputText(const std::string& args) {
    auto [path, text] = SplitFirst(args);
    std::string why;
    Node* node = PlayScript::ResolvePath(path, why);
    if (node == nullptr) return why;
    auto* field = node->GetComponent<InputField>();
    if (field == nullptr) return fmt::format("expected an input field at \"{}\", found none", path);
    field->SetText(text);
    return std::nullopt;
}

Result SetTime(const std::string& args) {
    std::tm local{};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // Catches anything after the minutes: "2024-05-01 12:30x" fills six fields and is refused,
    // just as fewer than five are.
    char tail = 0;
    if (std::sscanf(args.c_str(), "%d-%d-%d %d:%d%c", &year, &month, &day, &hour, &minute, &tail) !=
            5 ||
        month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59)
        return fmt::format("expected YYYY-MM-DD HH:MM, found \"{}\"", args);
    // std::tm counts years from 1900 and months from 0, so May 2024 becomes 124 and 4.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // A negative value lets mktime work out daylight saving for that date; 0 would claim standard
    // time and could shift a summer time by an hour.
    local.tm_isdst = -1;
    const std::time_t target = std::mktime(&local);
    if (target == static_cast<std::time_t>(-1))
        return fmt::format("\"{}\" is no time this computer knows", args);
    // The calendar keeps moving with the game's time from the moment it was set.
    const auto elapsed = static_cast<std::int64_t>(std::floor(Engine::Get().Time()));
    // The base is set back by the whole seconds already played: at 12.7 seconds it is the target
    // minus 12, which the game's time then makes up for.
    AppEnvironment::Get().clock =
        std::make_shared<EngineClock>(static_cast<std::int64_t>(target) - elapsed);
    return std::nullopt;
}

Result ServerFaultCommand(const std::string& args) {
    // Only a lone "clear" is rewritten, to path "*" and mode "clear"; with more words after it,
    // "clear" is taken as the path.
    auto line = SplitFirst(args);
    // "server-fault clear" needs no path.
    if (line.first == "clear" && SplitFirst(line.second).first.empty())
        line = SplitFirst("* clear");
    const auto& [path, rest] = line;
    auto [mode, value] = SplitFirst(rest);
    if (path.empty()) return std::string("expected PATH MODE [VALUE]");
    struct Mode {
        const char* name;
        ServerFault fault;
        bool needsValue;
    };
    constexpr Mode kModes[] = {
        {"delay", ServerFault::Delay, true}, {"status", ServerFault::Status, true},
        {"drop", ServerFault::Drop, false},  {"garbage", ServerFault::Garbage, false},
        {"code", ServerFault::Code, true},   {"clear", ServerFault::Clear, false}};
    for (const Mode& m : kModes) {
        if (mode != m.name) continue;
        int number = 0;
        // Modes without a value ignore one that is given and pass 0 to the hook.
        if (m.needsValue) {
            auto parsed = ParseInt(value);
            if (!parsed || *parsed < 0)
                return fmt::format("expected a number after {}, found \"{}\"", mode, value);
            number = *parsed;
        }
        // Tested only after the arguments have been read, so a mistyped command is reported as
        // such even when no server runs.
        if (!FaultHook())
            return std::string("no local server runs beside the game (is \"/server/host\" set?)");
        return FaultHook()(path, m.fault, number);
    }
    return fmt::format("expected delay, status, drop, garbage, code or clear, found \"{}\"", mode);
}

Result ExpectEntered(bool wanted) {
    if (Entered() == wanted) return std::nullopt;
    return fmt::format("expected the player {} the lobby, found {}", wanted ? "in" : "not yet in",
                       Entered() ? "the lobby set up" : "the login still going on");
}

Result SaveSet(const std::string& args) {
    auto [key, text] = SplitFirst(args);
    // The value must be JSON, so a string needs its quotes: abc is refused, "abc" is taken. With
    // exceptions off, bad input gives a discarded value instead of a throw.
    auto value = nlohmann::ordered_json::parse(text, nullptr, false);
    if (key.empty() || value.is_discarded())
        return fmt::format("expected KEY JSON, found \"{}\"", args);
    auto& save = KeyValueFile::Default();
    // The file is read again first, so storing the cache doesn't put older contents back over what
    // is on disk.
    save.CacheFile();
    save.Set(key, value);
    if (!save.StoreCache())
        return fmt::format("could not write the save file {}", save.Path().string());
    return std::nullopt;
}

Result ExpectSave(const std::string& args) {
    auto [key, text] = SplitFirst(args);
    auto wanted = nlohmann::ordered_json::parse(text, nullptr, false);
    if (key.empty() || wanted.is_discarded())
        return fmt::format("expected KEY JSON, found \"{}\"", args);
    // Read from disk rather than from the cache, so the check sees what was really stored.
    auto raw = KeyValueFile::Default().ReadRaw();
    if (!raw) return std::string("expected a save file, found none");
    auto file = nlohmann::ordered_json::parse(*raw, nullptr, false);
    // A failed parse is not an object either, so this also catches broken JSON.
    if (!file.is_object()) return std::string("expected a save file, found one that does not read");
    if (!file.contains(key))
        return fmt::format("expected \"{}\" in the save file, found no such key", key);
    // ordered_json compares objects with their key order, so {"a":1,"b":2} differs from
    // {"b":2,"a":1}, while 1 equals 1.0.
    if (file[key] != wanted)
        return fmt::format("expected \"{}\" = {}, found {}", key, wanted.dump(), file[key].dump());
    return std::nullopt;
}

}  // namespace

// Replaces the earlier hook; an empty one makes server-fault report that no local server runs.
void SetServerFaultHook(ServerFaultHook hook) {
    FaultHook() = std::move(hook);
}

// Six fixed digits, eight of the date and three more make the 17 that CheckCharacter needs: 1994,
// 3, 7 gives 110105, 19940307, 123. The date isn't checked. The '0' is used only when the count is
// off, as with a five-digit year.
std::string MakeIdCardNumber(int year, int month, int day) {
    std::string first17 = fmt::format("110105{:04}{:02}{:02}123", year, month, day);
    return first17 + IdCardNumber::CheckCharacter(first17).value_or('0');
}

// Must run before a script uses these names. The two expect commands share ExpectEntered and, like
// enter-game, ignore their arguments.
void RegisterLoginScriptCommands() {
    PlayScript::RegisterCommand("enter-game", [](const std::string&) { return PlayIntoLobby(); });
    PlayScript::RegisterCommand("input-text", InputText);
    PlayScript::RegisterCommand("set-time", SetTime);
    PlayScript::RegisterCommand("server-fault", ServerFaultCommand);
    PlayScript::RegisterCommand("expect-entered",
                                [](const std::string&) { return ExpectEntered(true); });
    PlayScript::RegisterCommand("expect-not-entered",
                                [](const std::string&) { return ExpectEntered(false); });
    PlayScript::RegisterCommand("save-set", SaveSet);
    PlayScript::RegisterCommand("expect-save", ExpectSave);
}

}  // namespace quistel
