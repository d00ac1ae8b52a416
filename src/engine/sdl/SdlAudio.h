#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Audio.h"

namespace quistel {

// Sound through SDL_mixer: one music track (from the resource group "audio") and effects on
// free channels. Without an audio device it stays silent, says so once in the log and still
// remembers what it was asked, like the silent audio; a missing or unreadable file is logged
// once and plays nothing.
class SdlAudio : public Audio {
public:
    static constexpr int kChannels = 16;

    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // False when there is no device and every call only records.
    bool HasDevice() const { return open_; }

    void PlayMusic(const std::string& name, bool loop) override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;
    void PlayEffect(const std::string& name, float volume = 1) override;
    void SetEffectsVolume(float volume) override;

    // What the mixer is doing, for tests and the log.
    bool MixerPlayingMusic() const;
    int MixerMusicVolume() const;
    int EffectsPlaying() const;
    // The mixer volume (0..128) of a volume from 0 to 1.
    static int MixerVolume(float volume);

private:
    struct MusicDeleter {
        void operator()(Mix_Music* music) const;
    };
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };

    Mix_Music* Music(const std::string& requested);
    Mix_Chunk* Chunk(const std::string& requested);
    void ApplyChannelVolume(int channel);

    bool audioStarted_ = false;
    bool open_ = false;
    // A failed load is remembered as nullptr, so it is neither retried nor logged again.
    std::unordered_map<std::string, std::unique_ptr<Mix_Music, MusicDeleter>> music_;
    std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
    // Each channel's own effect volume, scaled by the effects volume when either changes.
    std::array<float, kChannels> channelVolume_{};
};

}  // namespace quistel
