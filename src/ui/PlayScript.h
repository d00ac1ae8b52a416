#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quistel {

class Node;

// Scripted play: one command a line, run against the engine on virtual time.
//
//   # a comment                 blank lines are skipped
//   tap PATH                    a finger tap on the middle of the node (what is drawn above takes it)
//   wait SECONDS                run frames until that much game time has passed
//   frames N                    run N frames
//   expect-text PATH TEXT       the node's label shows exactly TEXT (the rest of the line)
//   expect-active PATH          the node exists and is active and not hidden by scale 0
//   expect-inactive PATH        the node is missing, inactive or hidden by scale 0
//   expect-scene NAME           the current scene
//   screenshot NAME             saves NAME.png into the screenshot folder
//   pause / resume              the app goes to the background / comes back
//   quit                        the app quits (the script ends)
//
// A PATH is a node path below the UI root ("UIRoot" in the scene, else the scene root, then
// the objects that outlive scenes); other parts of the game may resolve more forms, such as
// a window type followed by a path inside that window. A failed command stops the script
// with its line number, what was expected and what was found.
class PlayScript {
public:
    // Returns nothing on success, or what went wrong.
    using Command = std::function<std::optional<std::string>(const std::string& args)>;
    // Finds the node of a path, or nothing (with the reason in `why`).
    using PathResolver = std::function<Node*(const std::string& path, std::string& why)>;

    struct Options {
        std::filesystem::path screenshotDir = ".";
        double frameSeconds = 1.0 / 60;
        // Renders the current screen into a PNG file; false when it could not.
        std::function<bool(const std::filesystem::path&)> screenshot;
    };

    explicit PlayScript(Options options);

    // Adds or replaces a command; later parts of the game add theirs.
    static void RegisterCommand(const std::string& name, Command command);
    // A resolver is asked before the built-in lookup; the last one added first.
    static void AddPathResolver(PathResolver resolver);
    static Node* ResolvePath(const std::string& path, std::string& why);

    // Runs the script text; returns 0 when every line passed.
    int RunText(const std::string& text, const std::string& fileName, std::ostream& out, std::ostream& err);
    int RunFile(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

    // Runs frames until `seconds` of game time have passed.
    void Advance(double seconds);
    void Frames(int count);
    bool Quit() const { return quit_; }

private:
    std::optional<std::string> RunLine(const std::string& verb, const std::string& args);

    Options options_;
    bool quit_ = false;
};

}  // namespace quistel
