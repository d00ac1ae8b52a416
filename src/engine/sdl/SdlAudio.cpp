/*
 * Carries out sound requests with SDL_mixer, telling the base class Audio first so that a request
 * is recorded even when nothing can play. Names are turned into loaded files through two caches,
 * which own what they hold until the object is destroyed. The public calls reach the mixer only
 * while open_ is set; the private helpers rely on their callers having checked it. An effect's
 * loudness is its channel's own volume times the effects volume, applied again when either one
 * changes.
 */
#include "engine/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/ResourceLoader.h"
#include "engine/sdl/LogOnce.h"
#include "platform/Log.h"

namespace quistel {

namespace {

// The game names its sounds "Audio/button" as well as "button"; both mean the same file of
// the resource group "audio".
std::string FileName(const std::string& name) {
    constexpr std::string_view prefix = "Audio/";
    // At most one prefix is removed and case counts: "Audio/Audio/x" becomes "Audio/x", and
    // "audio/x" stays as it is.
    return name.starts_with(prefix) ? name.substr(prefix.size()) : name;
}

}  // namespace

void SdlAudio::MusicDeleter::operator()(Mix_Music* music) const {
    if (music != nullptr) Mix_FreeMusic(music);
}

void SdlAudio::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
}

int SdlAudio::MixerVolume(float volume) {
    // The negated test sends NaN to 0 along with zero and negative volumes.
    if (!(volume > 0)) return 0;
    // Capping before scaling keeps the result within MIX_MAX_VOLUME (128): 0.5 gives 64 and 3.0
    // gives 128.
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

SdlAudio::SdlAudio() {
    channelVolume_.fill(1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Get().warn("no audio device ({}); sound is off", SDL_GetError());
        return;
    }
    // Kept apart from open_: if the mixer fails to open below, the destructor must still quit the
    // SDL subsystem.
    audioStarted_ = true;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Get().warn("no audio device ({}); sound is off", Mix_GetError());
        return;
    }
    open_ = true;
    // Ogg support is a plug-in of SDL_mixer; without it .wav files still play.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Get().warn("ogg sound unavailable: {}", Mix_GetError());
    // channelVolume_ is indexed by channel number, so the mixer must have exactly as many channels
    // as the array has entries.
    Mix_AllocateChannels(kChannels);
    Mix_VolumeMusic(MixerVolume(MusicVolume()));
    for (int channel = 0; channel < kChannels; ++channel) ApplyChannelVolume(channel);
}

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        // The caches are emptied by hand because the members would otherwise be destroyed after
        // Mix_CloseAudio, and music and chunks have to be freed while the mixer is open.
        music_.clear();
        chunks_.clear();
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The pointer returned stays owned by music_, which drops nothing before the destructor. The
// stripped name is the key, so both spellings of a name share one entry.
Mix_Music* SdlAudio::Music(const std::string& requested) {
    const std::string name = FileName(requested);
    if (auto it = music_.find(name); it != music_.end()) return it->second.get();
    std::unique_ptr<Mix_Music, MusicDeleter> music;
    const auto file = ResourceLoader::Get().Find("audio", name);
    if (!file) {
        // The "music " prefix keeps this apart from an effect of the same name, which gets its own
        // log line.
        if (LogOnce::First("music " + name)) Log::Get().warn("missing music audio/{}", name);
    } else {
        music.reset(Mix_LoadMUS(file->c_str()));
        if (!music && LogOnce::First("music " + name))
            Log::Get().warn("cannot read music audio/{} ({}): {}", name, file->string(),
                            Mix_GetError());
    }
    return music_.emplace(name, std::move(music)).first->second.get();
}

Mix_Chunk* SdlAudio::Chunk(const std::string& requested) {
    const std::string name = FileName(requested);
    if (auto it = chunks_.find(name); it != chunks_.end()) return it->second.get();
    std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
    const auto file = ResourceLoader::Get().Find("audio", name);
    if (!file) {
        if (LogOnce::First("sound " + name)) Log::Get().warn("missing sound audio/{}", name);
    } else {
        // The whole sample is decoded into memory here, so the first use of an effect pays for the
        // loading.
        chunk.reset(Mix_LoadWAV(file->c_str()));
        if (!chunk && LogOnce::First("sound " + name))
            Log::Get().warn("cannot read sound audio/{} ({}): {}", name, file->string(),
                            Mix_GetError());
    }
    return chunks_.emplace(name, std::move(chunk)).first->second.get();
}

void SdlAudio::PlayMusic(const std::string& name, bool loop) {
    Audio::PlayMusic(name, loop);
    if (!open_) return;
    Mix_Music* music = Music(name);
    if (music == nullptr) {
        // What played before is replaced, even when the new track cannot play.
        Mix_HaltMusic();
        return;
    }
    // A loop count of -1 repeats without end; 0 plays the track once.
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0)
        Log::Get().warn("cannot play music {}: {}", name, Mix_GetError());
    Mix_VolumeMusic(MixerVolume(MusicVolume()));
}

void SdlAudio::StopMusic() {
    Audio::StopMusic();
    if (open_) Mix_HaltMusic();
}

void SdlAudio::SetMusicVolume(float volume) {
    // The base class is told first because MusicVolume() is read back from it below.
    Audio::SetMusicVolume(volume);
    // The track keeps its place: a muted track becomes audible again where it is.
    if (open_) Mix_VolumeMusic(MixerVolume(MusicVolume()));
}

void SdlAudio::PlayEffect(const std::string& name, float volume) {
    Audio::PlayEffect(name, volume);
    if (!open_) return;
    Mix_Chunk* chunk = Chunk(name);
    if (chunk == nullptr) return;
    const int channel = Mix_GroupAvailable(-1);
    // Every channel busy: this effect is dropped rather than cutting one short.
    if (channel < 0 || channel >= kChannels) return;
    // NaN needs its own test, since std::clamp would hand it through. The volume is set before the
    // effect starts, so no part of it is heard at the level of the channel's previous effect.
    channelVolume_[static_cast<std::size_t>(channel)] =
        std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    ApplyChannelVolume(channel);
    if (Mix_PlayChannel(channel, chunk, 0) < 0)
        Log::Get().warn("cannot play sound {}: {}", name, Mix_GetError());
}

void SdlAudio::SetEffectsVolume(float volume) {
    Audio::SetEffectsVolume(volume);
    if (!open_) return;
    // Effects already playing change too, each keeping its own share of the new volume.
    for (int channel = 0; channel < kChannels; ++channel) ApplyChannelVolume(channel);
}

// With an effects volume of 0.5 and a channel volume of 0.5 the product is 0.25, which the mixer
// gets as 32.
void SdlAudio::ApplyChannelVolume(int channel) {
    Mix_Volume(channel,
               MixerVolume(EffectsVolume() * channelVolume_[static_cast<std::size_t>(channel)]));
}

bool SdlAudio::MixerPlayingMusic() const {
    return open_ && Mix_PlayingMusic() != 0;
}

int SdlAudio::MixerMusicVolume() const {
    // Passing -1 asks for the volume without changing it.
    return open_ ? Mix_VolumeMusic(-1) : 0;
}

int SdlAudio::EffectsPlaying() const {
    return open_ ? Mix_Playing(-1) : 0;
}

}  // namespace quistel
