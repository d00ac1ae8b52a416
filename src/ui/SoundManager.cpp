/*
 * Connects the game's switches and events to the audio player and keeps the red dot on the
 * quick-work button current. Create runs once, on the first enabling: it fetches the models,
 * applies a new day's reset, starts the music and then registers listeners that carry later
 * changes through. Update compares the claim count with zero each frame and shows or hides the dot
 * to match.
 */
#include "ui/SoundManager.h"

#include "core/Constant.h"
#include "core/IGameModel.h"
#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "ui/PlayBGMusicEvent.h"
#include "ui/PlaySoundEvent.h"
#include "ui/RedPointSc.h"

namespace quistel {

std::string SoundManager::ClipName(SoundType type) {
    const std::string name = SoundName(type);
    return name.empty() ? name : "Audio/" + name;
}

void SoundManager::OnEnable() {
    if (!created_) Create();
}

void SoundManager::Create() {
    // Set before anything can fail, so enabling the component again neither registers the
    // listeners twice nor repeats the setup.
    created_ = true;
    auto& game = QuistelGame::Interface();
    _mGameModel = game.GetModel<IGameModel>();
    _mPlayerBaseModel = game.GetModel<IPlayerBaseModel>();
    if (_mGameModel == nullptr || _mPlayerBaseModel == nullptr) {
        Log::Get().error("声音管理器缺少玩家数据，不播放声音");
        return;
    }
    HangButton();

    if (auto* player = game.GetSystem<IPlayerBaseSystem>();
        player != nullptr && TheGameUtils::JumpDay(*player)) {
        _mPlayerBaseModel->HangNumber().SetValue(Constant::HangWatchCount);
        Log::Get().info("跨天刷新次数{}次", Constant::HangWatchCount);
    }
    // Read after the possible reset, because the listener that keeps _limit current is registered
    // only further down and would miss that change.
    _limit = _mPlayerBaseModel->HangNumber().Value();

    // The music starts at the switch's volume, so a muted player never hears a first note.
    auto& audio = Audio::Current();
    // The switch value serves directly as the volume: 0 is silent, 1 is full.
    audio.SetMusicVolume(static_cast<float>(_mGameModel->MusicSwitch().Value()));
    audio.SetEffectsVolume(static_cast<float>(_mGameModel->SFXSwitch().Value()));
    audio.PlayMusic(kMusic, true);

    // This event only applies the music switch's volume again; the track started above is not
    // restarted.
    listeners_.Add(game.RegisterEvent<PlayBGMusicEvent>([this](const PlayBGMusicEvent&) {
        Audio::Current().SetMusicVolume(static_cast<float>(_mGameModel->MusicSwitch().Value()));
    }));
    listeners_.Add(_mGameModel->MusicSwitch().Register(
        [](const int& value) { Audio::Current().SetMusicVolume(static_cast<float>(value)); }));
    listeners_.Add(_mGameModel->SFXSwitch().Register(
        [](const int& value) { Audio::Current().SetEffectsVolume(static_cast<float>(value)); }));
    listeners_.Add(
        game.RegisterEvent<PlaySoundEvent>([this](const PlaySoundEvent& e) { PlaySound(e.Type); }));
    listeners_.Add(
        _mPlayerBaseModel->HangNumber().Register([this](const int& value) { _limit = value; }));
}

void SoundManager::PlaySound(SoundType type) {
    if (_mGameModel == nullptr) return;
    const std::string clip = ClipName(type);
    if (clip.empty()) return;
    if (_mGameModel->SFXSwitch().Value() == 1) Audio::Current().PlayEffect(clip, 1);
}

Node* SoundManager::HangButton() {
    auto button = _hangBtn.lock();
    // A destroyed node can still be held by someone else, so a successful lock alone does not
    // prove that the button is usable.
    if (button && !button->IsDestroyed()) return button.get();
    // The lobby window may open after the manager; look again until the button is there.
    Node* found = Engine::Get().SceneRoot().FindDeep(kHangButton);
    // The scene is searched first, so a button there wins over one of the same name under the
    // persistent root.
    if (found == nullptr) found = Engine::Get().PersistentRoot().FindDeep(kHangButton);
    if (found != nullptr) _hangBtn = found->SharedFromThis();
    return found;
}

void SoundManager::Update(double) {
    if (_mPlayerBaseModel == nullptr) return;
    Node* button = HangButton();
    if (button == nullptr) return;
    // Calling this each frame is cheap in effect: a button that already wears a dot, or has none
    // to remove, is left as it is. It also puts the dot on a button that appeared late or was
    // recreated.
    if (_limit > 0)
        RedPointSc::Instance().ShowRedPoint(*button);
    else
        RedPointSc::Instance().HideRedPoint(*button);
}

void SoundManager::OnDestroy() {
    // Several listeners capture this, so they must be gone before the component is.
    listeners_.UnRegisterAll();
}

}  // namespace quistel
