/*
 * Checks the sound manager from outside: tests set the player's and game's models, add the manager
 * to the scene, send commands, and read the result from a counting audio, the models and the red
 * dot on the quick-work button. State set before the manager is added tests what it does on
 * starting; changes made afterwards test its listeners. Sound and claim counts are expected at
 * once, while the dot is checked after an engine step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/IGameModel.h"
#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "platform/Log.h"
#include "support/GameFixture.h"
#include "ui/PlayBGMusicCommand.h"
#include "ui/PlaySoundCommand.h"
#include "ui/RedPointSc.h"
#include "ui/SoundManager.h"

namespace quistel::test {
namespace {

// The silent audio, also counting how often the music was (re)started.
class CountingAudio : public Audio {
  public:
    // Still calls the base, which keeps the track name and loop flag that the music test reads
    // back.
    void PlayMusic(const std::string& name, bool loop) override {
        ++musicStarts;
        Audio::PlayMusic(name, loop);
    }
    int musicStarts = 0;
};

class SoundManagerTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Engine::Reset();
        Template::ClearCache();
        auto audio = std::make_unique<CountingAudio>();
        // The pointer is taken before ownership moves to Audio, so audio_ is borrowed and must not
        // be used once TearDown has installed something else.
        audio_ = audio.get();
        Audio::Install(std::move(audio));
    }
    void TearDown() override {
        Audio::Install(nullptr);
        Engine::Reset();
        GameFixture::TearDown();
    }

    IGameModel& GameModel() { return *Game().GetModel<IGameModel>(); }
    IPlayerBaseModel& Player() { return *Game().GetModel<IPlayerBaseModel>(); }
    // A quit "seconds" before now, as the save manager writes it.
    void LastExitBefore(std::int64_t seconds) {
        // Stored as a decimal string of Unix seconds, read from the fixture's clock so the result
        // does not depend on the real time.
        Game().GetSystem<IPlayerBaseSystem>()->SetLastTime(
            std::to_string(env_.Clock().UnixSeconds() - seconds));
    }
    // The start-up work, such as the new-day check, is done by the time this returns, so a test
    // sets its exit time and switches first.
    SoundManager& AddManager() {
        return *Engine::Get().SceneRoot().AddChild("GameManager")->AddComponent<SoundManager>();
    }
    Node* AddHangButton() {
        Node* button = Engine::Get().SceneRoot().AddChild("HangBtn");
        button->size = {120, 120};
        return button;
    }
    // A dot may exist but be hidden through its scale, so both cases count as no dot.
    static bool HasDot(Node& button) {
        Node* dot = RedPointSc::Instance().RedPointOf(button);
        return dot != nullptr && dot->IsVisibleByScale();
    }

    CountingAudio* audio_ = nullptr;
};

TEST_F(SoundManagerTest, InterfaceSoundsPlayOnlyWhileTheSoundSwitchIsOn) {
    struct Case {
        SoundType type;
        int sfx;
        const char* heard;  // nullptr: nothing plays
    };
    // The last case casts in 9, which is none of the sounds above, and expects silence even with
    // the switch on.
    const Case cases[] = {
        {SoundType::ClickSound, 1, "Audio/button"},
        {SoundType::OpenAndCloseSound, 1, "Audio/openClose"},
        {SoundType::WinSound, 1, "Audio/win"},
        {SoundType::FailSound, 1, "Audio/fail"},
        {SoundType::GetAwardSound, 1, "Audio/getAward"},
        {SoundType::ClickSound, 0, nullptr},
        {SoundType::WinSound, 0, nullptr},
        {static_cast<SoundType>(9), 1, nullptr},
    };
    AddManager();
    for (const Case& c : cases) {
        // Packs both inputs into one number: type 9 with the switch on traces as 91.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.sfx);
        GameModel().SFXSwitch().SetValue(c.sfx);
        // The counter runs on across the cases, so each one compares with its own starting value.
        const int before = audio_->EffectsPlayed();
        Game().SendCommand(PlaySoundCommand(c.type));
        if (c.heard == nullptr) {
            EXPECT_EQ(audio_->EffectsPlayed(), before);
        } else {
            EXPECT_EQ(audio_->EffectsPlayed(), before + 1);
            EXPECT_EQ(audio_->LastEffect(), c.heard);
        }
        EXPECT_FLOAT_EQ(audio_->EffectsVolume(), static_cast<float>(c.sfx));
    }
}

TEST_F(SoundManagerTest, MusicLoopsAndItsVolumeFollowsTheMusicSwitchAtOnce) {
    // Off before the manager exists: the track must still start, at volume 0, so that switching on
    // later needs no restart.
    GameModel().MusicSwitch().SetValue(0);
    AddManager();
    Game().SendCommand(PlayBGMusicCommand());
    EXPECT_EQ(audio_->CurrentMusic(), "Audio/music_bg");
    EXPECT_TRUE(audio_->MusicLoops());
    EXPECT_FLOAT_EQ(audio_->MusicVolume(), 0);

    GameModel().MusicSwitch().SetValue(1);
    EXPECT_FLOAT_EQ(audio_->MusicVolume(), 1);
    GameModel().MusicSwitch().SetValue(0);
    EXPECT_FLOAT_EQ(audio_->MusicVolume(), 0);
    // Switching never restarts the track.
    EXPECT_EQ(audio_->musicStarts, 1);
}

TEST_F(SoundManagerTest, ListenersEndWithTheManager) {
    SoundManager& manager = AddManager();
    manager.GetNode().Destroy();
    Engine::Get().Step(0.01);
    const int before = audio_->EffectsPlayed();
    Game().SendCommand(PlaySoundCommand(SoundType::ClickSound));
    GameModel().MusicSwitch().SetValue(0);
    EXPECT_EQ(audio_->EffectsPlayed(), before);
    // The switch has just gone to 0, and a live listener would have taken the volume down with it.
    EXPECT_FLOAT_EQ(audio_->MusicVolume(), 1);
}

// The quick-work claims renew on a new day: a day or more since the last exit, or another
// day of the month (the manual clock reads 2023-11-15 06:13:20 local time).
TEST_F(SoundManagerTest, NewDayRenewsTheQuickWorkClaims) {
    struct Case {
        const char* what;
        std::string lastTime;  // empty: set from secondsAgo
        std::int64_t secondsAgo;
        bool renewed;
    };
    // Six hours before 06:13:20 is 00:13:20 on the same date, so nothing renews; seven hours
    // before is 23:13:20 on the 14th, so the claims do.
    const Case cases[] = {
        {"a minute ago", "", 60, false},
        {"six hours ago, same date", "", 6 * 3600, false},
        {"seven hours ago, the evening before", "", 7 * 3600, true},
        {"exactly a day ago", "", 86400, true},
        {"never quit", "0", 0, true},
        {"no exit time at all", "", -1, true},
        {"a torn exit time", "12ab", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the scene of the previous case, so its manager and button cannot affect this one.
        Engine::Reset();
        // Zero and -1 both fall through to the literal text, which is how the empty exit time gets
        // stored as it is.
        if (c.secondsAgo > 0) {
            LastExitBefore(c.secondsAgo);
        } else {
            Game().GetSystem<IPlayerBaseSystem>()->SetLastTime(c.lastTime);
        }
        // Starts from no claims, so a count of 100 can come only from the renewal.
        Player().HangNumber().SetValue(0);
        Node* button = AddHangButton();
        // Capturing begins before the manager is added, because the renewal is logged while it
        // starts.
        ScopedLogCapture log;
        SoundManager& manager = AddManager();
        EXPECT_EQ(Player().HangNumber().Value(), c.renewed ? 100 : 0);
        EXPECT_EQ(manager.Limit(), c.renewed ? 100 : 0);
        EXPECT_EQ(log.Contains("跨天刷新次数100次"), c.renewed);
        Engine::Get().Step(0.01);
        EXPECT_EQ(HasDot(*button), c.renewed);
    }
}

TEST_F(SoundManagerTest, QuickWorkDotFollowsTheClaimsLeft) {
    // A minute ago is the same day, so the two claims set next are not replaced by a renewal to
    // 100.
    LastExitBefore(60);
    Player().HangNumber().SetValue(2);
    SoundManager& manager = AddManager();
    Engine::Get().Step(0.01);
    // The lobby window may come after the manager.
    Node* button = AddHangButton();
    Engine::Get().Step(0.01);
    EXPECT_TRUE(HasDot(*button));

    // Takes 2 from 2: the limit reads 0 straight away, and the dot is gone after the next step.
    Game().GetSystem<IPlayerBaseSystem>()->SubHangNumber(2);
    EXPECT_EQ(manager.Limit(), 0);
    Engine::Get().Step(0.01);
    EXPECT_FALSE(HasDot(*button));
    Player().HangNumber().SetValue(1);
    Engine::Get().Step(0.01);
    EXPECT_TRUE(HasDot(*button));
}

}  // namespace
}  // namespace quistel::test
