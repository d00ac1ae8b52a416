#pragma once

namespace quistel {

// Whether the save is mirrored on the game server: the setting "/cloud/enabled" when the
// player's settings give it, else the game table's constant IS_CLOUD_ARCHIVE.
class CloudSaveSwitch {
  public:
    static bool On();
};

}  // namespace quistel
