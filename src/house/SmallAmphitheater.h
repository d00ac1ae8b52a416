#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "house/AmphitheaterType.h"
#include "house/SmallAmphitheaterInfo.h"

namespace quistel {

class SkeletonAnimation;
class SmallAmphitheaterManager;

// One figure of the stage: a visitor (named with its id), one of visitor 1's looks, or a
// reward effect ("1_1", "2_2"). Shown, it plays its clips: a Reward visitor over and over
// until it is tapped, a Normal visitor as many times as its name asks before it leaves; the
// chatting neighbour "4" leaves when its chat is over; an effect hides after one play.
class SmallAmphitheater : public Component {
public:
    // Seconds the reward takes after the tap: the effect shows after the first step, the gold
    // comes and the figure goes after the second.
    static constexpr double kEffectDelay = 0.4;
    static constexpr double kGoldDelay = 0.5;
    static constexpr const char* kChatFigure = "4";

    AmphitheaterType type = AmphitheaterType::Normal;
    std::shared_ptr<const SmallAmphitheaterInfo> Info;
    int mCount = 0;
    bool CanGetReword = true;
    // How many times a Normal figure of that name plays before it leaves; one for the rest.
    static const std::map<std::string, int>& mAgainCountDict();

    // The clips of one play, in order.
    std::vector<std::string> play;
    // Set while the neighbour chats.
    bool Chat = false;

    // The stage hands the figure the visitor it shows; the figure takes the visitor's type.
    // It comes ready for its tap.
    void SetInfo(std::shared_ptr<const SmallAmphitheaterInfo> info);
    // The tap reward; false when the tap is not taken (not a Reward figure, or its reward is
    // under way).
    bool GetReward();
    void Leave();
    // Where the figure stands on the stage: the place of the stage's child that holds it.
    Vec2 StandPoint() const;

    // Plays the clips one after the other on track 0; `done` runs when the last one ends,
    // or, with `loop`, they start again instead.
    static void PlaySequence(SkeletonAnimation& skeleton, std::vector<std::string> clips, bool loop,
                             std::function<void()> done = {});

    void OnEnable() override;
    bool CatchesPointer() const override;
    bool OnTap() override;

private:
    void OnPlayed();
    void ChatOver();
    // In a puff of smoke; the stage walks the visitor out.
    void GoOut();
    void PayReward();
    int VisitorId() const;
    SmallAmphitheaterManager* Manager() const;
};

}  // namespace quistel
