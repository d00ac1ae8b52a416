/*
 * A rewarded video is loaded, shown, skipped and finished here with no clock and no screen. The
 * network hands its deferred work and its countdown to HandHost, where they move only when a test
 * calls RunPending, tick or skipTap. HeardListener writes the callbacks down in order, so whole
 * sequences can be compared. AdNetwork is one shared object reached through Get, so the fixture
 * resets it around each test, and tests that need a video begin with Loaded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/AdNetwork.h"
#include "platform/AppEnvironment.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

constexpr const char* kPlacement = "b_stamina";

// The game around the network, by hand: answers wait until the test lets them run, and the
// video's screen is a record of what it was told.
class HandHost : public IAdNetworkHost {
public:
    // The delay is dropped: deferred calls run in the order they were asked for, whatever time
    // each wanted.
    void Later(double, std::function<void()> call) override { pending.push_back(std::move(call)); }
    bool OpenVideo(int secondsLeft, std::function<void()> everySecond, std::function<void()> skip) override {
        // A refused screen records nothing and keeps neither callback.
        if (!canOpen) return false;
        open = true;
        shown.push_back(secondsLeft);
        tick = std::move(everySecond);
        skipTap = std::move(skip);
        return true;
    }
    void ShowSecondsLeft(int secondsLeft) override { shown.push_back(secondsLeft); }
    // tick and skipTap are left in place on purpose of the test, which calls them once more after
    // the screen is gone.
    void CloseVideo() override { open = false; }

    void RunPending() {
        while (!pending.empty()) {
            // A call may itself use Later and so grow pending. Taking the batch out first keeps
            // the loop below from walking a vector that changes under it, and the outer loop then
            // picks up the new calls.
            auto calls = std::move(pending);
            pending.clear();
            for (auto& call : calls) call();
        }
    }

    bool canOpen = true;
    bool open = false;
    std::vector<int> shown;
    std::function<void()> tick;
    std::function<void()> skipTap;
    std::vector<std::function<void()>> pending;
};

// What the network told its listener, one word a callback.
class HeardListener : public IRewardedVideoListener {
public:
    void onRewardedVideoAdLoaded(const std::string&) override { heard.push_back("loaded"); }
    void onRewardedVideoAdLoadFail(const std::string&, const std::string&) override { heard.push_back("load-fail"); }
    void onRewardedVideoAdPlayStart(const std::string&) override { heard.push_back("start"); }
    void onRewardedVideoAdPlayEnd(const std::string&) override { heard.push_back("end"); }
    void onRewardedVideoAdPlayFail(const std::string&, const std::string&) override { heard.push_back("play-fail"); }
    void onRewardedVideoAdPlayClosed(const std::string&, bool isReward) override {
        // The reward flag goes into the word itself, so comparing the sequence checks the flag as
        // well.
        heard.push_back(isReward ? "closed-rewarded" : "closed");
    }
    // Clicks and the ad source events are left out, to keep them from breaking the sequences the
    // tests expect.
    void onRewardedVideoAdPlayClicked(const std::string&) override {}
    void onReward(const std::string&) override { heard.push_back("reward"); }
    void startLoadingADSource(const std::string&) override {}
    void finishLoadingADSource(const std::string&) override {}
    void failToLoadADSource(const std::string&, const std::string&) override {}
    void startBiddingADSource(const std::string&) override {}
    void finishBiddingADSource(const std::string&) override {}
    void failBiddingADSource(const std::string&, const std::string&) override {}

    std::vector<std::string> heard;
};

class AdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdNetwork::Reset();
        AppEnvironment::Get().settings.Set("/ads/mode", "fill");
        // Three seconds give the 3, 2, 1 that the countdown cases expect.
        AppEnvironment::Get().settings.Set("/ads/fillSeconds", 3);
    }
    void TearDown() override { AdNetwork::Reset(); }

    // The network started on the hand host with one video loaded for the placement.
    AdNetwork& Loaded() {
        auto& network = AdNetwork::Get();
        // The host has to come before initSDK, which reports failure without one. RunPending after
        // each step lets the work it deferred finish before the next step relies on it.
        network.SetHost(host_);
        network.setListener(&listener_);
        network.initSDK("app", "key", {});
        host_->RunPending();
        network.loadAd(kPlacement);
        host_->RunPending();
        // Drops what was heard while starting and loading, so tests compare playback alone.
        listener_.heard.clear();
        return network;
    }

    test::TestEnvironment env_;
    std::shared_ptr<HandHost> host_ = std::make_shared<HandHost>();
    HeardListener listener_;
};

TEST_F(AdNetworkTest, AVideoCountsDownOnTheHostsScreenAndPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        int ticksBeforeSkip;  // -1: watched to the end
        std::vector<int> shown;
        std::vector<std::string> heard;
        int rewards;
    };
    // Opening shows 3, the first tick 2 and the second 1; a tick after that ends the video without
    // showing 0. Two ticks and a skip therefore show the same numbers as a full watch, yet pay
    // nothing.
    const std::vector<Case> cases = {
        {"watched", -1, {3, 2, 1}, {"start", "end", "reward", "closed-rewarded"}, 1},
        {"skipped at once", 0, {3}, {"start", "closed"}, 0},
        {"skipped on the last second", 2, {3, 2, 1}, {"start", "closed"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each row starts with an empty shown list and no callbacks from the row
        // before.
        host_ = std::make_shared<HandHost>();
        listener_.heard.clear();
        AdNetwork::Reset();
        auto& network = Loaded();
        int rewards = 0;
        // Rewards reach subscribers as well as the listener, so both ways are checked: this count
        // and the word "reward".
        network.SubscribeReward([&rewards](const nlohmann::json& info) {
            EXPECT_EQ(info.value("placementId", ""), kPlacement);
            ++rewards;
        });

        network.showAd(kPlacement);
        ASSERT_TRUE(host_->open);
        EXPECT_TRUE(network.IsPlaying());
        // A negative count ticks until the network closes the screen itself; otherwise the loop
        // stops after the given ticks and the skip follows.
        for (int i = 0; host_->open && (c.ticksBeforeSkip < 0 || i < c.ticksBeforeSkip); ++i) host_->tick();
        if (c.ticksBeforeSkip >= 0) host_->skipTap();

        EXPECT_FALSE(host_->open);
        EXPECT_FALSE(network.IsPlaying());
        EXPECT_EQ(host_->shown, c.shown);
        EXPECT_EQ(listener_.heard, c.heard);
        EXPECT_EQ(rewards, c.rewards);
        // A late tick or tap of the screen just taken down changes nothing.
        host_->tick();
        host_->skipTap();
        EXPECT_EQ(listener_.heard, c.heard);
        EXPECT_EQ(rewards, c.rewards);
        // One load is good for one showing, and a skipped video is used up as well.
        EXPECT_FALSE(network.hasAdReady(kPlacement));
    }
}

TEST_F(AdNetworkTest, AVideoWithNoScreenToPlayOnFailsAndIsUsedUp) {
    auto& network = Loaded();
    // Set after Loaded, so the video is ready and only the screen is missing.
    host_->canOpen = false;
    network.showAd(kPlacement);
    // The failure may be deferred to the host, so the queue is emptied before looking.
    host_->RunPending();
    EXPECT_EQ(listener_.heard, std::vector<std::string>{"play-fail"});
    EXPECT_FALSE(network.IsPlaying());
    EXPECT_FALSE(network.hasAdReady(kPlacement));
}

TEST_F(AdNetworkTest, ANetworkWithoutAHostSaysItCannotStartAndRefusesVideos) {
    auto& network = AdNetwork::Get();
    network.setListener(&listener_);
    std::string failure;
    network.initSDK("app", "key", {[] { ADD_FAILURE() << "started without a host"; },
                                   [&failure](const std::string& message) { failure = message; }});
    // There is no host to run deferred work, so the failure has to arrive before initSDK returns.
    EXPECT_FALSE(failure.empty());
    EXPECT_FALSE(network.IsStarted());
    network.loadAd(kPlacement);
    network.showAd(kPlacement);
    // The single word comes from showAd; loadAd on a network that has not started tells the
    // listener nothing that is recorded here.
    EXPECT_EQ(listener_.heard, std::vector<std::string>{"play-fail"});
    EXPECT_FALSE(network.IsPlaying());
}

}  // namespace
}  // namespace quistel
