#pragma once

#include <string>

namespace quistel {

enum class SoundType { ClickSound = 0, OpenAndCloseSound = 1, WinSound = 2, FailSound = 3, GetAwardSound = 4 };

// The sound file each interface sound plays (resource "Audio/" + name); empty for any other value.
inline std::string SoundName(SoundType type) {
    switch (type) {
        case SoundType::ClickSound: return "button";
        case SoundType::OpenAndCloseSound: return "openClose";
        case SoundType::WinSound: return "win";
        case SoundType::FailSound: return "fail";
        case SoundType::GetAwardSound: return "getAward";
    }
    return "";
}

}  // namespace quistel
