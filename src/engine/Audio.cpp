/*
 * Keeps the current audio object in one slot and records requests without making a sound.
 * Current() fills an empty slot, so it works before any Install and after an empty one.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

namespace quistel {

namespace {

std::unique_ptr<Audio>& Slot() {
    static std::unique_ptr<Audio> audio;
    return audio;
}

// NaN is caught first, because it fails both comparisons in clamp and would come through
// unchanged.
float Clamped(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

}  // namespace

Audio& Audio::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<Audio>();
    return *slot;
}

void Audio::Install(std::unique_ptr<Audio> audio) { Slot() = std::move(audio); }

void Audio::PlayMusic(const std::string& name, bool loop) {
    music_ = name;
    musicLoops_ = loop;
}

// An empty name is what MusicPlaying() reads as silence.
void Audio::StopMusic() { music_.clear(); }

void Audio::SetMusicVolume(float volume) { musicVolume_ = Clamped(volume); }

void Audio::PlayEffect(const std::string& name, float) {
    lastEffect_ = name;
    ++effectsPlayed_;
}

void Audio::SetEffectsVolume(float volume) { effectsVolume_ = Clamped(volume); }

}  // namespace quistel
