#pragma once

#include <memory>
#include <string>

namespace quistel {

// What the game asks of sound: one music track and short effects, each with a volume from 0
// to 1. This class itself is silent and only remembers what it was asked, so a run without
// an audio device (headless play, tests, a machine with no sound) goes on as if it had one;
// a backend derives from it and installs itself.
class Audio {
public:
    virtual ~Audio() = default;

    // The installed audio, or the silent one.
    static Audio& Current();
    // Makes `audio` the current one; an empty pointer goes back to the silent one.
    static void Install(std::unique_ptr<Audio> audio);

    // Music by its resource name, replacing what plays.
    virtual void PlayMusic(const std::string& name, bool loop);
    virtual void StopMusic();
    virtual void SetMusicVolume(float volume);
    virtual void PlayEffect(const std::string& name, float volume = 1);
    virtual void SetEffectsVolume(float volume);

    const std::string& CurrentMusic() const { return music_; }
    bool MusicPlaying() const { return !music_.empty(); }
    bool MusicLoops() const { return musicLoops_; }
    float MusicVolume() const { return musicVolume_; }
    float EffectsVolume() const { return effectsVolume_; }
    const std::string& LastEffect() const { return lastEffect_; }
    int EffectsPlayed() const { return effectsPlayed_; }

private:
    std::string music_;
    bool musicLoops_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::string lastEffect_;
    int effectsPlayed_ = 0;
};

}  // namespace quistel
