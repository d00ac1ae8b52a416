#pragma once

#include <string_view>

namespace quistel {

// How fast the chat's lines follow each other. The next line waits as long as a reader needs
// for the row just shown: kBaseSeconds plus kSecondsPerCharacter for each of its characters,
// kept within kMinSeconds and kMaxSeconds, and the whole scaled by the player's speed (slow 1.5,
// normal 1, fast 0.6). The speed is kept in the player's preferences under kPreferenceKey.
class ChatPace {
  public:
    enum class Speed { Slow, Normal, Fast };

    static constexpr double kBaseSeconds = 0.3;
    static constexpr double kSecondsPerCharacter = 0.07;
    static constexpr double kMinSeconds = 0.6;
    static constexpr double kMaxSeconds = 2.5;
    static constexpr const char* kPreferenceKey = "chatPace";

    static double Factor(Speed speed);
    // The wait after a row showing `text`; blanks do not count.
    static double SecondsToRead(std::string_view text, Speed speed);
    // The wait before a level's first line, when there is nothing to read yet.
    static double FirstLineSeconds(Speed speed) { return kMinSeconds * Factor(speed); }

    // The speed a tap on the chat's control moves on to: normal, fast, slow, normal...
    static Speed Next(Speed speed);
    // What the control shows: "慢速", "正常", "快速".
    static const char* Label(Speed speed);
    // How the preferences file writes it: "slow", "normal", "fast".
    static const char* Name(Speed speed);

    // The player's choice; normal when there is none, and after a message in the log when the
    // file holds something else.
    static Speed Stored();
    static void Store(Speed speed);
};

}  // namespace quistel
