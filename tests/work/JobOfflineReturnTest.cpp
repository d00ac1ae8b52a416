#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/widgets/Label.h"
#include "platform/AppEnvironment.h"
#include "progress/TheGameUtils.h"
#include "ui/WindowManager.h"
#include "work/JobOffLineWindow.h"
#include "work/JobRewardFixture.h"

namespace quistel {
namespace {

// The offline window as the job service opens it: at a start after time away and at each
// return from a pause, whether or not the player has taken the last offer yet.
class JobOfflineReturnTest : public test::JobRewardFixture {
protected:
    void SetUp() override {
        JobRewardFixture::SetUp();
        TheGameUtils::Work_Rate = 0;
        TheGameUtils::Event_Open_Level = 999;
    }

    static JobOffLineWindow* Window() {
        return WindowManager::Instance().GetWindow<JobOffLineWindow>(WindowType::JobOffLineWindow);
    }

    static std::string Shown() {
        Node* text = Part(*Window(), "Panel/RewardTxt");
        return text != nullptr ? text->GetComponent<Label>()->Text() : std::string();
    }
};

TEST_F(JobOfflineReturnTest, AReturnWhileAnOfferIsStillOpenAddsToItAndBothArePaidOnce) {
    struct Case {
        const char* name;
        double firstAway;  // 0: the window is not open when the pause starts
        double pause;
        int shown;
    };
    const Case cases[] = {
        {"a start offer not yet taken, then an hour's pause", 7200, 3600, 10800},
        {"no start offer, an hour's pause", 0, 3600, 3600},
        {"a short pause over an open offer", 7200, 60, 7200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        const auto away = static_cast<std::int64_t>(c.firstAway);
        LeftAgo(away > 0 ? std::optional<std::int64_t>(away) : std::nullopt);
        const int before = Player().GetMoney();
        StartService();
        Run(0.6);
        Engine::Get().NotifyPause(true);
        env_.Clock().Advance(c.pause);
        Engine::Get().NotifyPause(false);
        Run(0.6);
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(Window()->IsVisible());
        EXPECT_EQ(Shown(), std::to_string(c.shown));
        ASSERT_TRUE(Tap(*Window(), "RewardBtn"));
        Run(0.6);
        EXPECT_EQ(Player().GetMoney() - before, c.shown);
        // Taken, the next return offers only its own time away.
        Engine::Get().NotifyPause(true);
        env_.Clock().Advance(1800);
        Engine::Get().NotifyPause(false);
        Run(0.6);
        EXPECT_EQ(Shown(), "1800");
        Window()->Close();
        Run(0.6);
    }
}

}  // namespace
}  // namespace quistel
