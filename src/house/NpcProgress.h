#pragma once

#include <string>

namespace quistel {

struct NpcConfig;

// Where the player stands with one character: unlocked, or collecting its pieces, or holding
// enough of them to unlock it; and how far its own story has been played.
class NpcProgress {
  public:
    enum class Lock {
        // Unlocked: nothing more to collect.
        None,
        // Locked, fewer pieces held than it needs.
        Collecting,
        // Locked, enough pieces held: a tap unlocks it.
        Ready,
    };

    // Reads the character's status and the bag through the game's models.
    static NpcProgress Of(const NpcConfig& info);

    // The pieces a character takes. A count below 0 in the table is read as none, so an
    // unlock never gives pieces back.
    static int Needed(const NpcConfig& info);

    // The share of the character's chapter played so far, in hundredths: first passes of its
    // levels over the number of its levels. 0 when the chapter has no levels in the tables.
    static float Story(const NpcConfig& info);

    // The pieces bar: held over needed in hundredths, full once nothing is missing.
    float Bar() const;
    // "held/needed" while collecting, "Max" once nothing is missing.
    std::string BarText() const;

    Lock lock = Lock::Collecting;
    int held = 0;
    int needed = 0;
};

}  // namespace quistel
