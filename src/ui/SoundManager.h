#pragma once

#include <memory>
#include <string>

#include "arch/Unregister.h"
#include "engine/Component.h"
#include "ui/SoundType.h"

namespace quistel {

class IGameModel;
class IPlayerBaseModel;
class Node;

// Plays the background music in a loop and the interface sounds on request, obeying the
// player's music and sound switches. It also renews the daily quick-work claims on a new day
// and keeps the quick-work button's red dot in step with them. Sound goes through
// Audio::Current(), which is silent without a device.
class SoundManager : public Component {
  public:
    static constexpr const char* kMusic = "Audio/music_bg";
    static constexpr const char* kHangButton = "HangBtn";

    // The resource of an interface sound ("Audio/button"), empty for an unknown type.
    static std::string ClipName(SoundType type);

    // Set up as soon as the component is added, so the first PlayBGMusicCommand is heard.
    void OnEnable() override;
    void Update(double dt) override;
    void OnDestroy() override;

    void PlaySound(SoundType type);
    int Limit() const { return _limit; }

  private:
    void Create();
    Node* HangButton();

    bool created_ = false;
    std::weak_ptr<Node> _hangBtn;
    int _limit = 0;
    IGameModel* _mGameModel = nullptr;
    IPlayerBaseModel* _mPlayerBaseModel = nullptr;
    UnregisterList listeners_;
};

}  // namespace quistel
