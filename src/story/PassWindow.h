#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "config/ChatExtendData.h"
#include "engine/TweenHandle.h"
#include "ui/BaseWindow.h"

namespace quistel {

class Button;
class Image;
class Node;

// The pass window: one to three stars for the level's rating, the chapter moved on (or the
// next chapter opened), the rewards paid and shown, and next / again / home.
class PassWindow : public BaseWindow {
public:
    // Set by the chat after opening: start the chapter's next level.
    std::function<void()> NextLevelEvent;
    // Set by the chat after opening: replay the level just passed.
    std::function<void(bool)> AgainEventDelegate;

    void RegisterUIEvent() override;
    void OnEnable() override;
    void OnDisable() override;

    // Fills the window for a level just recorded: `flowersValue` is its rating after this pass.
    // Moves the chapter on and pays the rewards at once, before any tap.
    void SetData(const ChatExtendData& data, bool isFirstPass, int flowersValue);

    // Stars shown for a rating: 2 for 3 or 4, 1 for 1, 3 otherwise.
    static int StarCount(int flowersValue);
    // The basic reward: twelve minutes of salary with the gold-per-day buff 1001 added.
    static int BasicRewardAmount(float salaryPerSec, int buff1001);
    // The current job's salary per second (its day salary over 86400).
    static float CurrJobSalaryPerSec();

private:
    struct RewardEntry {
        int itemId;
        int count;
    };
    static std::vector<RewardEntry> RewardList(const ChatExtendData& data, bool isFirstPass, int basicAmount);
    void ShowReward(std::size_t cellIndex, int itemId, int count);

    void GoHome();
    void NextGate();
    void HandleAgain();

    Image* _titleImage = nullptr;
    Node* _cells = nullptr;
    Node* _effect = nullptr;
    Button* _nextGateBtn = nullptr;
    Button* _resetBtn = nullptr;
    Node* _starNode = nullptr;
    TweenHandle tw;
};

}  // namespace quistel
