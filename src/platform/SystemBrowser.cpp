/*
 * Checks a web address and hands it to a program that opens it. Open runs Refusal first, then
 * passes the address to the custom launcher if one is set and to xdg-open otherwise. The custom
 * launcher is process-wide state. Starting xdg-open does not hold up the caller, since a detached
 * thread waits for the child to end.
 */
#include "platform/SystemBrowser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/Log.h"

extern char** environ;

namespace quistel {

namespace {

// Starts out empty, which Open reads as "use xdg-open"; setting an empty launcher brings that
// back.
SystemBrowser::Launcher& CustomLauncher() {
    static SystemBrowser::Launcher launcher;
    return launcher;
}

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A host name or an IPv4 address; an IPv6 address in brackets.
bool ValidHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        // Below three characters there is nothing between the brackets, as in "[]".
        if (host.size() < 3 || host.back() != ']') return false;
        for (char c : host.substr(1, host.size() - 2))
            if (!(IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
                  c == '.'))
                return false;
        return true;
    }
    if (host.front() == '-' || host.front() == '.') return false;
    for (char c : host)
        if (!(IsAlpha(c) || IsDigit(c) || c == '-' || c == '.')) return false;
    return true;
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace

// Returns the reason an address is refused, or nothing when it may be opened. The checks run from
// left to right through the address, each relying on what the ones before it have established.
std::optional<std::string> SystemBrowser::Refusal(std::string_view url) {
    if (url.empty()) return std::string("the address is empty");
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // Only visible ASCII passes, 0x21 to 0x7E, so a path with Chinese characters must arrive
        // percent-encoded.
        if (byte < 0x21 || byte > 0x7E)
            return std::string(
                "the address holds a space, a control character or a non-ASCII byte");
    }
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url.front()))
        return std::string("the address has no scheme");
    const std::string scheme = Lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https")
        return "only http and https addresses are opened, not \"" + scheme + "\"";
    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return std::string("the address has no host");
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos)
        return std::string("the address carries a user name");
    std::string_view host = authority;
    const auto portColon = authority.rfind(':');
    // A ']' after the last colon means that the colon lies inside an IPv6 address. "[::1]"
    // therefore has no port, while "[::1]:8080" splits into "[::1]" and "8080".
    if (portColon != std::string_view::npos &&
        authority.find(']', portColon) == std::string_view::npos) {
        std::string_view port = authority.substr(portColon + 1);
        host = authority.substr(0, portColon);
        if (port.empty() || port.size() > 5) return std::string("the address has a bad port");
        for (char c : port)
            if (!IsDigit(c)) return std::string("the address has a bad port");
    }
    if (!ValidHost(host)) return std::string("the address has no valid host");
    return std::nullopt;
}

void SystemBrowser::SetLauncher(Launcher launcher) {
    CustomLauncher() = std::move(launcher);
}

bool SystemBrowser::Open(const std::string& url) {
    if (auto why = Refusal(url)) {
        Log::Get().warn("网页地址不能打开：{}", *why);
        return false;
    }
    // A custom launcher sees only addresses that Refusal let through, and its result becomes
    // Open's.
    if (CustomLauncher()) return CustomLauncher()(url);
    return LaunchXdgOpen(url);
}

// True means that the opener was started, not that a page has appeared.
bool SystemBrowser::LaunchXdgOpen(const std::string& url) {
    if (!HasDisplay()) {
        Log::Get().info("没有图形桌面，请在浏览器中打开：{}", url);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener talks to nobody: its output would only scatter over the game's console.
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    // The game ignores SIGPIPE and SIGXFSZ for itself; the browser it starts gets the usual ones.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without this flag the signal set above is not applied, and the child would inherit the
    // ignored signals across exec.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::string program = "xdg-open";
    std::string argument = url;
    // The argument vector wants writable char pointers, hence the local copies, which must outlive
    // the spawn. No shell is involved, so an & in the address reaches the opener as it is.
    std::array<char*, 3> argv{program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (error != 0) {
        Log::Get().warn("无法启动浏览器（xdg-open）：{}", std::strerror(error));
        return false;
    }
    // Some openers stay until the browser closes; the wait for the child runs beside the game.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    Log::Get().info("已在浏览器中打开：{}", url);
    return true;
}

}  // namespace quistel
