#pragma once

#include <string>
#include <vector>

#include "config/EventCfg.h"
#include "work/JobServiceFixture.h"

namespace quistel {
class BaseWindow;
class Node;
}  // namespace quistel

namespace quistel::test {

// The job service of JobServiceFixture with the game's own templates and the reward windows,
// and rewarded videos from the desktop ad network: a load takes 1 second, a video 5.
class JobRewardFixture : public JobServiceFixture {
protected:
    static constexpr double kVideoSeconds = 5;

    void SetUp() override;
    void TearDown() override;

    // A fresh engine with a book column shaped as the lobby's, laid out as it or not at all.
    void FreshEngine(bool laidOut = true);

    // Starts the service with these events offered from the last run, in this order; each
    // joins the event table first.
    void StartOffering(const std::vector<EventCfg>& events);
    // The ad network started and its videos loaded.
    static void LoadVideos();
    // A finger tap on the part of an open window found by name.
    static bool Tap(BaseWindow& window, const char* name);
    static Node* Part(BaseWindow& window, const char* path);
    // Whether the video overlay is up.
    static bool VideoPlaying();
    int Goods(int item);
};

// An event row: the reward "item|count" and its video support.
EventCfg EventRow(int id, int item, int count, int adSupport);

}  // namespace quistel::test
