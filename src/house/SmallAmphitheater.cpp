/*
 * Runs one visitor: it plays its clips, then goes away or waits for a tap that pays a reward.
 * OnEnable reads type, so SetInfo has to come before the node is switched on. Finished clips lead
 * to ChatOver or OnPlayed, and a tap runs through OnTap, GetReward and PayReward. GoOut and
 * PayReward each switch the node off and report the visitor by command. CanGetReword blocks
 * further taps while a reward is under way.
 */
#include "house/SmallAmphitheater.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/SkeletonAnimation.h"
#include "house/SmallAmphitheaterLeaveCommand.h"
#include "house/SmallAmphitheaterManager.h"
#include "house/SmallAmphitheaterOverCommand.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "ui/CommonUI.h"
#include "work/JobSgltSc.h"

namespace quistel {

// Total plays before leaving, keyed by the figure's node name; a name not listed here is not
// repeated by OnPlayed.
const std::map<std::string, int>& SmallAmphitheater::mAgainCountDict() {
    static const std::map<std::string, int> counts{{"3", 4}, {"5", 5}, {"7", 2}, {"8", 5}};
    return counts;
}

void SmallAmphitheater::SetInfo(std::shared_ptr<const SmallAmphitheaterInfo> info) {
    Info = std::move(info);
    // Without info the type of the last visitor stays.
    if (Info) type = Info->Type.Value();
    // A new visitor: a reward cut short with the last one (its container gone) holds nothing back.
    CanGetReword = true;
    if (auto* skeleton = GetNode().GetComponent<SkeletonAnimation>()) skeleton->SetEnabled(true);
}

// Queues the clips on track 0 and hangs the ending on the last one. With loop set, that ending
// starts the whole list over and done is not called. When nothing can be played, done runs at once
// even with loop set, so a visitor meant to wait for a tap does not stand there without clips.
void SmallAmphitheater::PlaySequence(SkeletonAnimation& skeleton, std::vector<std::string> clips, bool loop,
                                     std::function<void()> done) {
    if (clips.empty()) {
        if (done) done();
        return;
    }
    SkeletonAnimation::Entry last = skeleton.SetAnimation(0, clips.front(), false);
    for (std::size_t i = 1; i < clips.size() && last; ++i) last = skeleton.AddAnimation(0, clips[i], false);
    if (!last) {
        // A clip the figure does not have: it still ends, so nothing waits for it.
        if (done) done();
        return;
    }
    SkeletonAnimation* at = &skeleton;
    // The handler owns the clips and done, because this call has long returned when the last clip
    // completes.
    last->onComplete = [at, clips = std::move(clips), loop, done = std::move(done)](SkeletonAnimation::TrackEntry&) {
        if (loop)
            PlaySequence(*at, clips, true, done);
        else if (done)
            done();
    };
}

void SmallAmphitheater::OnEnable() {
    mCount = 0;
    auto* skeleton = GetNode().GetComponent<SkeletonAnimation>();
    if (skeleton == nullptr) return;
    // Set before the clips start: with an empty clip list the ending runs inside PlaySequence and
    // reads Chat right away.
    Chat = GetNode().Name() == kChatFigure;
    // A Reward visitor waits for its tap; everyone else plays and goes.
    const bool waits = type == AmphitheaterType::Reward && GetNode().Name().find('_') == std::string::npos;
    PlaySequence(*skeleton, play, waits, [this] { Chat ? ChatOver() : OnPlayed(); });
}

void SmallAmphitheater::OnPlayed() {
    const std::string& name = GetNode().Name();
    if (auto found = mAgainCountDict().find(name); found != mAgainCountDict().end()) {
        // Figure "7" has count 2: its first ending makes mCount 1 and plays again, the second
        // makes it 2 and the figure leaves, two plays in all.
        if (++mCount < found->second) {
            if (auto* skeleton = GetNode().GetComponent<SkeletonAnimation>())
                PlaySequence(*skeleton, play, false, [this] { OnPlayed(); });
            return;
        }
        Leave();
        return;
    }
    // A figure with '_' in its name just switches off: no smoke, and no leave command.
    if (name.find('_') != std::string::npos) {
        GetNode().SetActive(false);
        return;
    }
    Leave();
}

void SmallAmphitheater::Leave() {
    Log::Get().info("执行方法");
    GoOut();
}

void SmallAmphitheater::ChatOver() {
    // A chat figure goes out after one pass, without the repeat counts OnPlayed applies.
    Chat = false;
    GoOut();
}

void SmallAmphitheater::GoOut() {
    // Taken once, so the smoke and the command get the same point.
    const Vec2 at = StandPoint();
    if (auto* manager = Manager()) manager->SpawnSmoke(at);
    GetNode().SetActive(false);
    // Sent last, so whatever handles the command finds the figure already switched off.
    if (QuistelGame::Exists()) QuistelGame::Interface().SendCommand(SmallAmphitheaterLeaveCommand(VisitorId(), at));
}

bool SmallAmphitheater::CatchesPointer() const { return type == AmphitheaterType::Reward && Info != nullptr; }

bool SmallAmphitheater::OnTap() {
    auto* manager = Manager();
    if (manager == nullptr) return false;
    const auto& layers = manager->TargetLayers;
    // A figure on a layer outside the manager's TargetLayers does not take the tap, whatever its
    // type.
    if (std::find(layers.begin(), layers.end(), GetNode().layer) == layers.end()) return false;
    return GetReward();
}

bool SmallAmphitheater::GetReward() {
    if (type != AmphitheaterType::Reward) return false;
    // A second tap while the reward is under way is taken and ignored.
    if (!CanGetReword) return true;
    // Stays false until PayReward ends or SetInfo brings a new visitor.
    CanGetReword = false;
    auto* skeleton = GetNode().GetComponent<SkeletonAnimation>();
    if (skeleton != nullptr) skeleton->SetEnabled(false);
    // The point is fixed at the tap, so the smoke and the later reward effect appear in the same
    // place even if the figure's holder moves meanwhile.
    const Vec2 at = StandPoint();
    if (auto* manager = Manager()) manager->SpawnSmoke(at);
    // The steps are the figure's own: they end with it.
    Engine::Get().GetScheduler().After(
        kEffectDelay,
        [this, at] {
            if (auto* manager = Manager()) manager->ShowRewardEffect(GetNode().Name(), at);
            Engine::Get().GetScheduler().After(kGoldDelay, [this] { PayReward(); }, &GetNode());
        },
        &GetNode());
    return true;
}

void SmallAmphitheater::PayReward() {
    // Asked for, the job service would be made here (during a shutdown, or before the lobby's
    // set-up): without one there is no income to pay a share of.
    const std::int64_t income =
        JobSgltSc::HasInstance() ? JobSgltSc::Instance().TotalSalaryFor(TheGameUtils::Theatre_Reward) : 0;
    // The 64-bit income is brought into int range before the cast: 3,000,000,000 pays
    // 2,147,483,647, and a negative income pays nothing.
    const int gold = static_cast<int>(std::clamp<std::int64_t>(income, 0, std::numeric_limits<int>::max()));
    if (gold > 0 && QuistelGame::Exists()) {
        if (auto* player = QuistelGame::Interface().GetSystem<IPlayerBaseSystem>()) player->AddMoney(gold, false);
        CommonUI::Instance().ShowGoldTip(gold);
    }
    // Outside the gold test, so a visitor whose reward came to 0 is still reported as finished and
    // leaves.
    if (QuistelGame::Exists()) QuistelGame::Interface().SendCommand(SmallAmphitheaterOverCommand(VisitorId()));
    // GetReward switched the skeleton off; it is switched on again so that the figure can play at
    // its next showing.
    if (auto* skeleton = GetNode().GetComponent<SkeletonAnimation>()) skeleton->SetEnabled(true);
    GetNode().SetActive(false);
    CanGetReword = true;
}

SmallAmphitheaterManager* SmallAmphitheater::Manager() const {
    return GetNode().GetComponentInParent<SmallAmphitheaterManager>();
}

// Climbs to the ancestor directly under the manager's node and gives its local position. For
// stage, spot, figure that is the spot's position; a figure directly under the stage gives its
// own. Without a manager the climb ends at the topmost node.
Vec2 SmallAmphitheater::StandPoint() const {
    const auto* manager = Manager();
    const Node* stage = manager != nullptr ? &manager->GetNode() : nullptr;
    const Node* holder = &GetNode();
    while (holder->Parent() != nullptr && holder->Parent() != stage) holder = holder->Parent();
    return holder->position;
}

// 0 stands for a figure without info, so the commands can be sent for it too.
int SmallAmphitheater::VisitorId() const { return Info ? Info->Id.Value() : 0; }

}  // namespace quistel
