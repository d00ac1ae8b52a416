/*
 * Lets play scripts open, close and check windows, and address nodes inside them. Each command
 * parses its argument, acts through WindowManager and returns either nothing for success or a text
 * saying what was expected and what was found. Register hands the commands and the path resolver
 * to PlayScript.
 */
#include "ui/WindowScriptCommands.h"

#include <fmt/format.h>

#include "engine/Node.h"
#include "ui/PlayScript.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

using Failure = std::optional<std::string>;

// The window of a type named in a script line, or the failure to report.
BaseWindow* WindowNamed(const std::string& name, std::string& why) {
    // Names must match the enumeration's spelling exactly, so "TipsWindow" works while the
    // template name "JobPage" is refused.
    auto type = WindowTypeFromName(name);
    if (!type) {
        why = fmt::format("expected a window type, found \"{}\"", name);
        return nullptr;
    }
    return WindowManager::Instance().Find(*type);
}

// Three things must hold: the window counts itself visible, it has a root, and that root and its
// ancestors are active. A window parked under an inactive pool layer therefore counts as not open.
bool IsOpen(const BaseWindow& window) {
    const Node* root = window.GetRoot();
    return window.IsVisible() && root != nullptr && root->ActiveInHierarchy();
}

Failure OpenWindowCommand(const std::string& args) {
    std::string why;
    BaseWindow* window = WindowNamed(args, why);
    if (window == nullptr) return why;
    // Parsing the name again cannot fail here, because WindowNamed returns a window only for a
    // name that parsed.
    WindowManager::Instance().OpenWindow(*WindowTypeFromName(args));
    // The root is checked after the call, since opening is what should have produced it.
    if (window->GetRoot() == nullptr)
        return fmt::format("expected window {} to open, found no template for it", args);
    return std::nullopt;
}

Failure CloseWindowCommand(const std::string& args) {
    std::string why;
    if (WindowNamed(args, why) == nullptr) return why;
    WindowManager::Instance().CloseWindow(*WindowTypeFromName(args));
    return std::nullopt;
}

Failure ExpectWindow(const std::string& args, bool open) {
    std::string why;
    BaseWindow* window = WindowNamed(args, why);
    if (window == nullptr) return why;
    // One test serves both commands: expect-window passes open as true, expect-no-window as false.
    if (IsOpen(*window) == open) return std::nullopt;
    if (open)
        return fmt::format("expected window {} open, found it {}", args,
                           window->IsOpening() ? "still behind its cover" : "closed");
    return fmt::format("expected window {} closed, found it open", args);
}

Failure ShowTipsCommand(const std::string& args) {
    // Only the first bar splits, so "A|b|c" gives the title "A" and the message "b|c".
    const auto bar = args.find('|');
    if (bar == std::string::npos) return fmt::format("expected TITLE|MESSAGE, found \"{}\"", args);
    // No callback is passed, so confirm in a scripted box only closes it.
    WindowManager::Instance().ShowTips(args.substr(0, bar), args.substr(bar + 1));
    BaseWindow* tips = WindowManager::Instance().Find(WindowType::TipsWindow);
    if (tips == nullptr || tips->GetRoot() == nullptr)
        return std::string("expected the message box to open, found no template for it");
    return std::nullopt;
}

// "TYPE/rest": the node below the open window of that type. Paths whose first step is not a
// window type are left to the other lookups.
Node* ResolveWindowPath(const std::string& path, std::string& why) {
    // For "HangWindow/Panel/Box", first is "HangWindow" and rest is "Panel/Box". Without a slash,
    // find gives npos and substr returns the whole path.
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    auto type = WindowTypeFromName(first);
    // Returning null with why untouched means the path is not for this resolver; the null returns
    // further down set why, because the window was recognised but the node could not be reached.
    if (!type) return nullptr;
    BaseWindow* window = WindowManager::Instance().Find(*type);
    Node* root = window != nullptr ? window->GetRoot() : nullptr;
    if (root == nullptr || !IsOpen(*window)) {
        why = fmt::format("window {} is not open", first);
        return nullptr;
    }
    // A bare window type names the window's root itself.
    if (slash == std::string::npos) return root;
    const std::string rest = path.substr(slash + 1);
    if (Node* node = root->Find(rest)) return node;
    why = fmt::format("no node \"{}\" in window {}", rest, first);
    return nullptr;
}

}  // namespace

void WindowScriptCommands::Register() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    PlayScript::RegisterCommand("open-window", OpenWindowCommand);
    PlayScript::RegisterCommand("close-window", CloseWindowCommand);
    PlayScript::RegisterCommand("expect-window",
                                [](const std::string& args) { return ExpectWindow(args, true); });
    PlayScript::RegisterCommand("expect-no-window",
                                [](const std::string& args) { return ExpectWindow(args, false); });
    PlayScript::RegisterCommand("show-tips", ShowTipsCommand);
    PlayScript::AddPathResolver(ResolveWindowPath);
}

}  // namespace quistel
