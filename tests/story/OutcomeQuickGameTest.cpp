/*
 * Sends the quick-play command with and without stamina and checks which window comes up, what
 * stamina is left and what was logged. The stamina points are set straight on the stamina
 * singleton, the command is sent, and two seconds of frames let the windows finish opening before
 * they are read.
 */
#include <gtest/gtest.h>

#include <string>

#include "progress/StrengthGOSc.h"
#include "progress/TheGameUtils.h"
#include "story/Chat.h"
#include "story/ChatWindow.h"
#include "story/ChatWindows.h"
#include "story/OutcomeFixture.h"
#include "story/OutcomeWindows.h"
#include "story/QuickGameCommand.h"
#include "ui/WindowManager.h"

namespace quistel {
namespace {

// Quick play on the shipped chat and stamina-video screens.
class OutcomeQuickGameTest : public test::OutcomeFixture {
protected:
    void SetUp() override {
        OutcomeFixture::SetUp();
        // A static value that outlives the test, which is why TearDown puts the defaults back.
        TheGameUtils::Max_Vitality = 10;
        RegisterChatWindows();
        RegisterOutcomeWindows();
    }
    void TearDown() override {
        TheGameUtils::ResetToDefaults();
        OutcomeFixture::TearDown();
    }

    static void Stamina(int points) {
        // The points are written after initData, so the test's number stands whatever initData has
        // set.
        StrengthGOSc::Instance().initData();
        StrengthGOSc::Instance().CurrStrenNum = points;
    }
    static bool Visible(WindowType type) { return WindowManager::Instance().Find(type)->IsVisible(); }
};

TEST_F(OutcomeQuickGameTest, QuickPlayStartsTheCurrentChaptersNextLevelForOnePoint) {
    // Moves chapter 1's continue point to level 2, so the test can tell it from the default first
    // level.
    Story().SetOneChapterIndex("1", "2");
    Stamina(3);

    Game().SendCommand(QuickGameCommand{});
    Run(2);

    // One point of the three is spent on the start.
    EXPECT_EQ(StrengthGOSc::Instance().CurrStrenNum, 2);
    EXPECT_EQ(AnalyticsEvents().back(), "StartLevel 1-2");
    ASSERT_TRUE(Visible(WindowType::ChatWindow));
    Chat* chat = WindowManager::Instance().GetWindow<ChatWindow>(WindowType::ChatWindow)->GetChat();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->Belong(), 1);
    EXPECT_EQ(chat->Part(), 2);
    EXPECT_FALSE(Visible(WindowType::WatchAdWindow));
}

TEST_F(OutcomeQuickGameTest, QuickPlayWithoutStaminaOffersTheVideoAndStartsNothing) {
    Stamina(0);

    Game().SendCommand(QuickGameCommand{});
    Run(2);

    EXPECT_TRUE(Visible(WindowType::WatchAdWindow));
    EXPECT_FALSE(Visible(WindowType::ChatWindow));
    EXPECT_EQ(StrengthGOSc::Instance().CurrStrenNum, 0);
    // rfind with position 0 matches at the very start or not at all, so this rejects events that
    // begin with StartLevel and lets others pass.
    for (const auto& event : AnalyticsEvents()) EXPECT_NE(event.rfind("StartLevel", 0), 0u) << event;
}

}  // namespace
}  // namespace quistel
