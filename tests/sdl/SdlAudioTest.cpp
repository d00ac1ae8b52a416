/*
 * Checks the SDL mixer backend against small wave files that the fixture writes to a temporary
 * folder and maps to the "audio" group. Requests go in through SdlAudio, and results are read from
 * three sides: what it remembers of the requests, the mixer's own state, and the lines it logs.
 * The first two can differ, since a missing track or an absent device leaves the mixer silent
 * while the remembered names and counts still move on. The loader's folder and the SDL_AUDIODRIVER
 * variable are shared by the whole process, so they are put back after use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/ResourceLoader.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlEnvironment.h"
#include "platform/Log.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

// A mono 16-bit PCM wave of a soft tone.
void WriteWav(const std::filesystem::path& file, double seconds) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte chunk head, hence 36 of the 44 header bytes plus the
    // data. Five seconds give 110250 samples, 220500 data bytes and a size of 220536.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    // A step of 0.05 radians makes a period of about 126 samples, near 175 Hz. The value goes
    // through a signed type first, because turning a negative double straight into an unsigned
    // integer is undefined.
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(3000 * std::sin(i * 0.05))));
}

int Count(ScopedLogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& t : log.Texts()) n += t == text ? 1 : 0;
    return n;
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        SdlEnvironment::PrepareHeadless();
        folder = test::MakeTempDir("quistel-sdl-audio");
        WriteWav(folder / "music_bg.wav", 5);
        WriteWav(folder / "button.wav", 2);
        // Opens with the RIFF tag but carries no sound, so the file is found and then fails to
        // load.
        std::ofstream(folder / "torn.wav", std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt garbage";
        ResourceLoader::Get().SetGroupDir("audio", folder);
    }
    void TearDown() override {
        ResourceLoader::Get().ClearGroupDir("audio");
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
};

TEST_F(SdlAudioTest, MusicLoopsAndItsVolumeChangesWithoutARestart) {
    SdlAudio audio;
    ASSERT_TRUE(audio.HasDevice()) << "the dummy audio driver should open";
    audio.PlayMusic("music_bg", true);
    EXPECT_TRUE(audio.MixerPlayingMusic());
    EXPECT_EQ(audio.CurrentMusic(), "music_bg");
    EXPECT_TRUE(audio.MusicLoops());

    // The mixer counts volume from 0 to 128: 0.5 becomes 64 and 0.25 becomes 32. Values past
    // either end are clamped, and NaN, which slips through plain comparisons, has to come out as
    // silence.
    struct VolumeCase {
        float volume;
        int mixer;
    } cases[] = {{0, 0}, {0.5f, 64}, {1, 128}, {2, 128}, {-1, 0}, {std::nanf(""), 0}, {0.25f, 32}};
    for (const auto& c : cases) {
        audio.SetMusicVolume(c.volume);
        EXPECT_EQ(audio.MixerMusicVolume(), c.mixer) << c.volume;
        // Muted is still playing, so switching music back on resumes it where it is.
        EXPECT_TRUE(audio.MixerPlayingMusic()) << c.volume;
    }
    audio.StopMusic();
    EXPECT_FALSE(audio.MixerPlayingMusic());
    EXPECT_FALSE(audio.MusicPlaying());
    // A volume set while nothing plays holds for the next track.
    audio.SetMusicVolume(0.5f);
    // The "Audio/" prefix leads to the same track as the bare name.
    audio.PlayMusic("Audio/music_bg", false);
    EXPECT_TRUE(audio.MixerPlayingMusic());
    EXPECT_EQ(audio.MixerMusicVolume(), 64);
}

TEST_F(SdlAudioTest, EffectsOverlapOnFreeChannelsAtTheirOwnVolume) {
    SdlAudio audio;
    ASSERT_TRUE(audio.HasDevice());
    audio.SetEffectsVolume(0.5f);
    audio.PlayEffect("button", 0.5f);
    audio.PlayEffect("Audio/button");
    EXPECT_EQ(audio.EffectsPlaying(), 2);
    // Passing -1 reads a channel's volume without changing it. Channel 0 has 0.5 x 0.5 x 128 = 32,
    // and channel 1, played without a volume of its own, has 0.5 x 128 = 64.
    EXPECT_EQ(Mix_Volume(0, -1), 32);
    EXPECT_EQ(Mix_Volume(1, -1), 64);
    // The effects volume scales what already plays.
    audio.SetEffectsVolume(1);
    EXPECT_EQ(Mix_Volume(0, -1), 64);
    EXPECT_EQ(Mix_Volume(1, -1), 128);
    audio.SetEffectsVolume(0);
    EXPECT_EQ(Mix_Volume(1, -1), 0);

    // More effects than channels: the extra ones are dropped, nothing breaks.
    for (int i = 0; i < SdlAudio::kChannels + 4; ++i) audio.PlayEffect("button");
    EXPECT_EQ(audio.EffectsPlaying(), SdlAudio::kChannels);
    // Dropped effects are counted too: 2 from above plus kChannels + 4 from the loop.
    EXPECT_EQ(audio.EffectsPlayed(), SdlAudio::kChannels + 6);
    EXPECT_EQ(audio.LastEffect(), "button");
}

TEST_F(SdlAudioTest, MissingAndBrokenFilesPlayNothingAndAreLoggedOnce) {
    ScopedLogCapture log;
    SdlAudio audio;
    ASSERT_TRUE(audio.HasDevice());
    audio.PlayMusic("music_bg", true);
    audio.PlayMusic("no_such_track", true);
    audio.PlayMusic("no_such_track", true);
    // The old track was replaced even though the new one is missing.
    EXPECT_FALSE(audio.MixerPlayingMusic());
    EXPECT_EQ(audio.CurrentMusic(), "no_such_track");
    EXPECT_EQ(Count(log, "missing music audio/no_such_track"), 1);

    audio.PlayEffect("no_such_sound");
    audio.PlayEffect("Audio/no_such_sound");
    audio.PlayEffect("no_such_sound");
    EXPECT_EQ(audio.EffectsPlaying(), 0);
    // Both spellings lead to one name, so three requests share a single log line.
    EXPECT_EQ(Count(log, "missing sound audio/no_such_sound"), 1);

    audio.PlayEffect("torn");
    audio.PlayEffect("torn");
    int torn = 0;
    for (const auto& t : log.Texts()) torn += t.starts_with("cannot read sound audio/torn") ? 1 : 0;
    EXPECT_EQ(torn, 1);
    EXPECT_EQ(audio.EffectsPlaying(), 0);
}

TEST_F(SdlAudioTest, WithoutADeviceItIsSilentButRemembers) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, since setenv may invalidate the pointer that getenv returned.
    const std::string saved = before != nullptr ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        ScopedLogCapture log;
        auto audio = std::make_unique<SdlAudio>();
        EXPECT_FALSE(audio->HasDevice());
        int lines = 0;
        for (const auto& t : log.Texts()) lines += t.starts_with("no audio device (") ? 1 : 0;
        EXPECT_EQ(lines, 1);
        audio->PlayMusic("music_bg", true);
        audio->SetMusicVolume(0.3f);
        audio->PlayEffect("button");
        EXPECT_EQ(audio->CurrentMusic(), "music_bg");
        EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.3f);
        EXPECT_EQ(audio->EffectsPlayed(), 1);
        EXPECT_FALSE(audio->MixerPlayingMusic());

        // Installed, the game reaches it as the current audio.
        SdlAudio* raw = audio.get();
        // The move empties audio, so the address to compare was taken beforehand.
        Audio::Install(std::move(audio));
        EXPECT_EQ(&Audio::Current(), raw);
        Audio::Install(nullptr);
    }
    // The checks in the block are EXPECTs, which carry on after a failure, so this restore is
    // still reached.
    if (saved.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

}  // namespace
}  // namespace quistel
