/*
 * Ties the chapter, level and stamina video windows to their window types and adds two play-script
 * commands. RegisterSelectWindows hands the factory functions that build a new window on each
 * call. The commands check the stamina count and switch the ad network's answers; both return an
 * empty result on success and a message on failure.
 */
#include "story/SelectWindows.h"

#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "ads/WatchAdWindow.h"
#include "platform/AdNetwork.h"
#include "platform/AppEnvironment.h"
#include "progress/StrengthGOSc.h"
#include "story/ChapterWindow.h"
#include "story/LevelWindow.h"
#include "ui/PlayScript.h"
#include "ui/WindowFactory.h"

namespace quistel {

namespace {

using Result = std::optional<std::string>;

// Text without a leading number and numbers too large for int both make std::stoi throw, and both
// end in the same message.
Result ExpectStamina(const std::string& args) {
    int want = 0;
    try {
        want = std::stoi(args);
    } catch (const std::exception&) {
        return fmt::format("expected a number of stamina points, found \"{}\"", args);
    }
    // HasInstance is asked first, so Instance is not called when there is no service.
    if (!StrengthGOSc::HasInstance() || !StrengthGOSc::Instance().haveInited)
        return std::string("expected the stamina service, found it not set up");
    const int have = StrengthGOSc::Instance().CurrStrenNum;
    if (have != want) return fmt::format("expected {} stamina, found {}", want, have);
    return std::nullopt;
}

Result AdMode(const std::string& args) {
    // An unknown mode is turned down before the setting is touched, so the earlier mode stays.
    if (args != "fill" && args != "nofill" && args != "fail")
        return fmt::format("expected fill, nofill or fail, found \"{}\"", args);
    AppEnvironment::Get().settings.Set("/ads/mode", args);
    AdNetwork::Get().ExpireReadyAds();
    return std::nullopt;
}

}  // namespace

void RegisterSelectWindows() {
    WindowFactory::Register(WindowType::ChapterWindow, [] { return std::make_shared<ChapterWindow>(); });
    WindowFactory::Register(WindowType::LevelWindow, [] { return std::make_shared<LevelWindow>(); });
    WindowFactory::Register(WindowType::WatchAdWindow, [] { return std::make_shared<WatchAdWindow>(); });
    PlayScript::RegisterCommand("expect-stamina", ExpectStamina);
    PlayScript::RegisterCommand("ad-mode", AdMode);
}

}  // namespace quistel
