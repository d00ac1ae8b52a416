/*
 * Makes the settings-related windows available to the window factory, which gets a creator for
 * each type, and adds a script command that checks sound. The command reads the state of the
 * current Audio object, not the player's switches, so it tests what the switches lead to.
 */
#include "ui/SettingWindows.h"

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "ads/ShareImgWin.h"
#include "engine/Audio.h"
#include "ui/ExchangeWindow.h"
#include "ui/PlayScript.h"
#include "ui/SettingWindow.h"
#include "ui/WindowFactory.h"

namespace quistel {

namespace {

// expect-audio music|sound on|off: whether the player hears the music or the interface sounds.
std::optional<std::string> ExpectAudio(const std::string& args) {
    std::istringstream in(args);
    std::string what, state, extra;
    in >> what >> state >> extra;
    // A missing word stays empty and fails the comparisons, and a third word lands in extra, so
    // both are reported as misuse.
    if ((what != "music" && what != "sound") || (state != "on" && state != "off") || !extra.empty())
        return fmt::format("expect-audio wants music|sound and on|off, got \"{}\"", args);
    const Audio& audio = Audio::Current();
    // Music must be playing and have volume, while effects are judged by volume alone, since they
    // sound only briefly.
    const bool heard = what == "music" ? audio.MusicPlaying() && audio.MusicVolume() > 0 : audio.EffectsVolume() > 0;
    // With a track playing at volume 0, "music off" passes: heard is false and so is state ==
    // "on".
    if (heard == (state == "on")) return std::nullopt;
    return fmt::format("expected the {} {}, found it {}", what, state == "on" ? "heard" : "silent",
                       heard ? "heard" : "silent");
}

}  // namespace

void RegisterSettingWindows() {
    WindowFactory::Register(WindowType::SettingWindow, [] { return std::make_shared<SettingWindow>(); });
    WindowFactory::Register(WindowType::ExchangeWindow, [] { return std::make_shared<ExchangeWindow>(); });
    WindowFactory::Register(WindowType::ShareImgWin, [] { return std::make_shared<ShareImgWin>(); });
    PlayScript::RegisterCommand("expect-audio", ExpectAudio);
}

}  // namespace quistel
