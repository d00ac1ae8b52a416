#pragma once

namespace quistel {

// Whether the save is mirrored on the game server: the setting "/cloud/enabled" when the
// player's settings give it, else the game table's constant IS_CLOUD_ARCHIVE.
class CloudSaveSwitch {
  public:
    static bool On();

    // The game table's constant, non-zero for on. The table's rows reach it by its name in
    // the game's constants, TheGameUtils::IS_CLOUD_ARCHIVE.
    static inline int TableSwitch = 1;
};

}  // namespace quistel
