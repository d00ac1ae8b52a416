/*
 * Runs a text script against the live engine and stops at the first line that fails. RunFile reads
 * the text, RunText cuts it into lines and each line into a verb and its arguments, and RunLine
 * carries out the verb, built-in ones before registered ones. A failure travels back as a text, an
 * empty optional means success. Registered commands and path resolvers are shared by all
 * PlayScript objects. The built-in expect verbs do not step the engine, so they see the state the
 * lines before them left.
 */
#include "ui/PlayScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/widgets/Label.h"
#include "platform/Preferences.h"

namespace quistel {

namespace {

// Kept inside a function so that the map exists at its first use, even when a command is
// registered during static initialisation of another source file.
std::map<std::string, PlayScript::Command>& Commands() {
    static std::map<std::string, PlayScript::Command> commands;
    return commands;
}

std::vector<PlayScript::PathResolver>& Resolvers() {
    static std::vector<PlayScript::PathResolver> resolvers;
    return resolvers;
}

std::string Trim(const std::string& s) {
    // The carriage return is cut as well, because RunFile reads in binary and leaves it at the end
    // of lines written with Windows line ends.
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The first word and the rest of the text.
std::pair<std::string, std::string> SplitFirst(const std::string& s) {
    // Only the first gap splits: "tap Panel/Big Button" gives "tap" and "Panel/Big Button", with
    // the blank in the rest kept.
    auto t = Trim(s);
    auto space = t.find_first_of(" \t");
    if (space == std::string::npos) return {t, ""};
    return {t.substr(0, space), Trim(t.substr(space + 1))};
}

std::optional<double> ParseNumber(const std::string& s) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be one finite number from zero up: 1.5 passes, while 1.5s, -1, inf and
    // an empty text do not.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < 0) return std::nullopt;
    return v;
}

// Prefers a direct child over a deeper one. Without a UIRoot the scene root stands in, so the
// result is never null.
Node* UiRoot() {
    auto& scene = Engine::Get().SceneRoot();
    if (auto* ui = scene.Find("UIRoot")) return ui;
    if (auto* ui = scene.FindDeep("UIRoot")) return ui;
    return &scene;
}

bool Visible(Node* node) { return node != nullptr && node->ActiveInHierarchy() && node->IsVisibleByScale(); }

}  // namespace

PlayScript::PlayScript(Options options) : options_(std::move(options)) {}

// Registering a name again replaces the earlier command. A built-in verb of the same name still
// wins, since RunLine looks in this map last.
void PlayScript::RegisterCommand(const std::string& name, Command command) { Commands()[name] = std::move(command); }

void PlayScript::AddPathResolver(PathResolver resolver) { Resolvers().push_back(std::move(resolver)); }

Node* PlayScript::ResolvePath(const std::string& path, std::string& why) {
    // The resolver added last is asked first. A node ends the search, a reason without a node ends
    // it as a failure, and neither of the two lets the next resolver try.
    for (auto it = Resolvers().rbegin(); it != Resolvers().rend(); ++it) {
        std::string reason;
        if (Node* node = (*it)(path, reason)) return node;
        if (!reason.empty()) {
            why = reason;
            return nullptr;
        }
    }
    if (Node* node = UiRoot()->Find(path)) return node;
    if (Node* node = Engine::Get().PersistentRoot().Find(path)) return node;
    why = fmt::format("no node \"{}\" below {}", path, UiRoot()->Path());
    return nullptr;
}

void PlayScript::Advance(double seconds) {
    auto& engine = Engine::Get();
    // The end is fixed beforehand and the last step cut to what is left: with frames of 0.02 s, a
    // wait of 0.05 s takes 0.02, 0.02 and 0.01. The tolerance of 1e-9 keeps rounding from adding
    // one more tiny step.
    const double end = engine.Time() + seconds;
    while (engine.Time() < end - 1e-9 && !engine.QuitRequested()) {
        engine.Step(std::min(options_.frameSeconds, end - engine.Time()));
    }
}

void PlayScript::Frames(int count) {
    for (int i = 0; i < count && !Engine::Get().QuitRequested(); ++i) Engine::Get().Step(options_.frameSeconds);
}

std::optional<std::string> PlayScript::RunLine(const std::string& verb, const std::string& args) {
    auto& engine = Engine::Get();
    if (verb == "wait") {
        auto seconds = ParseNumber(args);
        if (!seconds) return fmt::format("expected a number of seconds, found \"{}\"", args);
        Advance(*seconds);
        return std::nullopt;
    }
    if (verb == "frames") {
        auto n = ParseNumber(args);
        // 3 and 3.0 are both whole and pass, 2.5 does not.
        if (!n || *n != std::floor(*n)) return fmt::format("expected a whole number of frames, found \"{}\"", args);
        Frames(static_cast<int>(*n));
        return std::nullopt;
    }
    if (verb == "tap") {
        std::string why;
        Node* node = ResolvePath(args, why);
        if (node == nullptr) return why;
        if (!Visible(node)) return fmt::format("expected \"{}\" to be tappable, found it inactive or hidden", args);
        if (!engine.TapNode(*node)) {
            // Asked only after the tap was refused, to name the node that lies in the way.
            Node* top = engine.HitNode(node->WorldPosition());
            if (top == nullptr) return fmt::format("expected \"{}\" to take the tap, found nothing that answers", args);
            return fmt::format("expected \"{}\" to take the tap, found \"{}\" on top of it", args, top->Path());
        }
        // One frame runs after the tap, so the next line sees what that frame changed.
        engine.Step(options_.frameSeconds);
        return std::nullopt;
    }
    if (verb == "expect-text") {
        // The path ends at the first blank, so it cannot contain one here, while the expected text
        // may.
        auto [path, text] = SplitFirst(args);
        std::string why;
        Node* node = ResolvePath(path, why);
        if (node == nullptr) return why;
        auto* label = node->GetComponentInChildren<Label>();
        if (label == nullptr) return fmt::format("expected a label at \"{}\", found none", path);
        if (label->Text() != text) return fmt::format("expected text \"{}\", found \"{}\"", text, label->Text());
        return std::nullopt;
    }
    if (verb == "expect-active") {
        std::string why;
        Node* node = ResolvePath(args, why);
        if (node == nullptr) return why;
        if (!Visible(node)) return fmt::format("expected \"{}\" active and shown, found it inactive or hidden", args);
        return std::nullopt;
    }
    if (verb == "expect-inactive") {
        std::string why;
        Node* node = ResolvePath(args, why);
        // A path that finds nothing gives null, which Visible answers with false, so a missing
        // node passes as inactive and the reason is not used.
        if (Visible(node)) return fmt::format("expected \"{}\" inactive or hidden, found it shown", args);
        return std::nullopt;
    }
    if (verb == "expect-scene") {
        auto current = engine.Service<SceneManager>().CurrentSceneName();
        if (current != args) return fmt::format("expected scene \"{}\", found \"{}\"", args, current);
        return std::nullopt;
    }
    if (verb == "screenshot") {
        // The name is joined to the screenshot folder; a slash or two dots could lead out of it,
        // so both are refused.
        if (args.empty() || args.find('/') != std::string::npos || args.find("..") != std::string::npos)
            return fmt::format("expected a plain file name, found \"{}\"", args);
        if (!options_.screenshot) return std::string("screenshots need the renderer, which this run does not have");
        std::error_code ec;
        // With ec a failure throws nothing; a folder that could not be made shows up when the
        // picture is written.
        std::filesystem::create_directories(options_.screenshotDir, ec);
        auto file = options_.screenshotDir / (args + ".png");
        if (!options_.screenshot(file)) return fmt::format("could not write the screenshot {}", file.string());
        return std::nullopt;
    }
    if (verb == "reload-preferences") {
        // What the next start of the game finds: the file, not what this run holds.
        Preferences::ResetDefault();
        return std::nullopt;
    }
    if (verb == "pause" || verb == "resume") {
        engine.NotifyPause(verb == "pause");
        engine.Step(options_.frameSeconds);
        return std::nullopt;
    }
    if (verb == "quit") {
        engine.NotifyQuit();
        quit_ = true;
        return std::nullopt;
    }
    auto it = Commands().find(verb);
    if (it == Commands().end()) return fmt::format("unknown command \"{}\"", verb);
    return it->second(args);
}

int PlayScript::RunText(const std::string& text, const std::string& fileName, std::ostream& out, std::ostream& err) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank lines and # comments are skipped, so the number in a failure
        // matches the line in the file. The closing count includes those lines too.
        ++number;
        auto trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        auto [verb, args] = SplitFirst(trimmed);
        if (auto failure = RunLine(verb, args)) {
            err << fileName << ":" << number << ": " << trimmed << "\n  " << *failure << "\n";
            return 1;
        }
        // A quit by the script or by the game ends the run as passed, and the remaining lines are
        // not read.
        if (quit_ || Engine::Get().QuitRequested()) break;
    }
    out << fileName << ": " << number << " lines passed\n";
    return 0;
}

int PlayScript::RunFile(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << file.string() << ": cannot read the script\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return RunText(text.str(), file.string(), out, err);
}

}  // namespace quistel
