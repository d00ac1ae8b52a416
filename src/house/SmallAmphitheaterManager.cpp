/*
 * Turns events of the game container into scenes on the stage: visitors coming and going, a
 * carrier bringing a piece, a worker hammering. A walking or hammering scene borrows a hidden
 * figure through Free, sets its scale and place, activates it, and hides it again when the walk or
 * timer ends, which frees it for the next scene. With no figure to borrow, the scene is skipped
 * but its outcome follows at once, so neither the visitor clock nor a callback is left waiting.
 * Bind ties the handlers to the current container.
 */
#include "house/SmallAmphitheaterManager.h"

#include <cmath>
#include <cstdlib>

#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ObjectPool.h"
#include "engine/SkeletonAnimation.h"
#include "engine/SomeUtils.h"
#include "engine/TweenManager.h"
#include "house/SmallAmphitheater.h"
#include "house/SmallAmphitheaterLeaveEvent.h"
#include "house/SmallAmphitheaterOverCommand.h"
#include "platform/Log.h"

namespace quistel {

namespace {

constexpr const char* kWalkClips[] = {"walk1", "walk2"};
constexpr const char* kHammerClips[] = {"hit1", "hit2"};

std::vector<std::string> Clips(const auto& names) { return {std::begin(names), std::end(names)}; }

// A figure without a skeleton is left still; its walk or timer runs all the same.
void Loop(Node& figure, std::vector<std::string> clips) {
    if (auto* skeleton = figure.GetComponent<SkeletonAnimation>())
        SmallAmphitheater::PlaySequence(*skeleton, std::move(clips), true);
}

}  // namespace

void SmallAmphitheaterManager::OnEnable() { Bind(); }

void SmallAmphitheaterManager::Update(double /*dt*/) { Bind(); }

// The handlers capture `this`, so they must not outlive the component.
void SmallAmphitheaterManager::OnDestroy() { handles_.UnRegisterAll(); }

// Once Bind returns, only the spawn handler holds the token, so binding_ expires when the
// container drops that handler. This is how the check repeated in Update notices a replaced
// container.
void SmallAmphitheaterManager::Bind() {
    if (!QuistelGame::Exists() || !binding_.expired()) return;
    handles_.UnRegisterAll();
    // What the stage showed came from the container that has gone.
    if (bound_) ClearStage();
    // The first bind leaves the stage as it was set up; a later one clears it.
    bound_ = true;
    auto& game = QuistelGame::Interface();
    auto token = std::make_shared<int>(0);
    binding_ = token;
    handles_.Add(game.RegisterEvent<SpawnSmallAmphitheaterEvent>(
        [this, token](const SpawnSmallAmphitheaterEvent& e) { OnSpawn(e); }));
    handles_.Add(game.RegisterEvent<SmallAmphitheaterLeaveEvent>(
        [this](const SmallAmphitheaterLeaveEvent& e) { OnLeave(e.Id, e.StartPoint); }));
    handles_.Add(game.RegisterEvent<SpawnCarryAnimEvent>([this](const SpawnCarryAnimEvent& e) { OnCarry(e); }));
    handles_.Add(
        game.RegisterEvent<FurnitureUpdateAnimEvent>([this](const FurnitureUpdateAnimEvent& e) { OnHammer(e); }));
}

void SmallAmphitheaterManager::ClearStage() {
    for (Node* child : GetNode().Children()) {
        // Pooled smoke is left alone, since it goes back to the pool when its clips end.
        if (ObjectPool::Main().CameFromPool(*child)) continue;
        // A walk still under way would otherwise end by showing an old visitor, or by reporting
        // one to the new container.
        Engine::Get().Service<TweenManager>().KillOf(*child);
        Engine::Get().GetScheduler().CancelOwnedBy(child);
        for (Node* look : child->Children()) {
            Engine::Get().GetScheduler().CancelOwnedBy(look);
            look->SetActive(false);
        }
        child->SetActive(false);
    }
}

// Most places carry the figure on the holder itself; visitor 1's holder has it on whichever look
// is active.
SmallAmphitheater* SmallAmphitheaterManager::ShownFigure(int id) const {
    Node* holder = GetNode().Find(std::to_string(id));
    if (holder == nullptr || !holder->ActiveSelf()) return nullptr;
    if (auto* figure = holder->GetComponent<SmallAmphitheater>()) return figure;
    for (Node* look : holder->Children())
        if (look->ActiveSelf())
            if (auto* figure = look->GetComponent<SmallAmphitheater>()) return figure;
    return nullptr;
}

void SmallAmphitheaterManager::OnSpawn(const SpawnSmallAmphitheaterEvent& e) {
    if (!e.Info) return;
    const int id = e.Info->Id.Value();
    Node* target = GetNode().Find(std::to_string(id));
    if (target == nullptr) {
        // The visitor has nowhere to stand: it goes at once, so the clock does not wait for it.
        Log::Get().error("小剧场里没有访客 {} 的位置，它不来了", id);
        if (QuistelGame::Exists()) QuistelGame::Interface().SendCommand(SmallAmphitheaterOverCommand(id));
        return;
    }
    // The lambda keeps its own share of the info, which must last until a walk-in ends. The figure
    // gets its visitor before it is activated.
    auto show = [target, info = e.Info](Node& figure) {
        if (auto* visitor = figure.GetComponent<SmallAmphitheater>()) visitor->SetInfo(info);
        figure.SetActive(true);
        target->SetActive(true);
    };
    if (id == 1) {
        if (target->ChildCount() == 0) return;
        const std::size_t looks = std::min<std::size_t>(3, target->ChildCount());
        // With three looks, a draw of 0.5 gives 1.5 and so look 1. The outer min keeps a draw of
        // exactly 1 from pointing past the last look.
        const auto pick = std::min(looks - 1, static_cast<std::size_t>(SomeUtils::RandomUnit() * static_cast<float>(looks)));
        // All looks are hidden first, so that ShownFigure finds just the one picked.
        for (Node* look : target->Children()) look->SetActive(false);
        show(*target->GetChild(pick));
        return;
    }
    if (id == 2 || id == 4) {
        show(*target);
        return;
    }
    Node* walker = Walk != nullptr ? Free(*Walk) : nullptr;
    if (walker == nullptr) {
        show(*target);
        return;
    }
    // Depth sets the size: with the default frontBand, feet at 300 give 0.9 and feet at 450 give
    // 0.8.
    const float s = ScaleAt(target->position.y);
    walker->scale = {s, s};
    walker->position = {walkStartPos.x, target->position.y};
    walker->SetActive(true);
    Loop(*walker, Clips(kWalkClips));
    // Time follows from distance, so the pace is the same for near and far places: 768 units take
    // 2 seconds.
    const double seconds = std::abs(walkStartPos.x - target->position.x) / kWalkSpeed;
    WalkTo(*walker, target->position.x, seconds, [walker, target, show] {
        walker->SetActive(false);
        show(*target);
    });
}

// The visitor counts as present until the walk out is finished, because only then is the over
// command sent. Without a walker it is sent immediately.
void SmallAmphitheaterManager::OnLeave(int id, Vec2 startPoint) {
    Node* walker = Walk != nullptr ? Free(*Walk) : nullptr;
    auto over = [id] {
        if (QuistelGame::Exists()) QuistelGame::Interface().SendCommand(SmallAmphitheaterOverCommand(id));
    };
    if (walker == nullptr) {
        over();
        return;
    }
    const float s = ScaleAt(startPoint.y);
    // The negative x scale mirrors the walker, which now heads back to walkStartPos.
    walker->scale = {-s, s};
    walker->position = startPoint;
    walker->SetActive(true);
    Loop(*walker, Clips(kWalkClips));
    const double seconds = std::abs(walkStartPos.x - startPoint.x) / kWalkSpeed;
    WalkTo(*walker, walkStartPos.x, seconds, [walker, over] {
        walker->SetActive(false);
        over();
    });
}

// The piece's height is first capped at backRow. With the default rows, a piece at (100, 600) gets
// floor 480, so Move1 brings it at scale 0.8, starting at (868, 435) and reaching x 100 after 2
// seconds.
void SmallAmphitheaterManager::OnCarry(const SpawnCarryAnimEvent& e) {
    const float floor = OnFloor(e.AimPos.y);
    Node* chosen = floor < frontRow ? Move2 : Move1;
    Node* carrier = chosen != nullptr ? Free(*chosen) : nullptr;
    auto cb = e.Cb;
    auto obj = e.obj;
    if (carrier == nullptr) {
        if (cb) cb(obj);
        return;
    }
    const float s = ScaleAt(floor);
    carrier->scale = {s, s};
    carrier->position = {e.AimPos.x + kCarryDistance, floor - kCarryBelow};
    carrier->SetActive(true);
    Loop(*carrier, Clips(kWalkClips));
    WalkTo(*carrier, e.AimPos.x, kCarryDistance / kWalkSpeed, [this, carrier, cb, obj] {
        SpawnSmoke(carrier->position);
        carrier->SetActive(false);
        // The callback comes last, when the carrier has gone in its smoke, and gets back the
        // object the event brought.
        if (cb) cb(obj);
    });
}

void SmallAmphitheaterManager::OnHammer(const FurnitureUpdateAnimEvent& e) {
    Log::Get().info("升级噗噗欧");
    Node* worker = FurnitureUpdate != nullptr ? Free(*FurnitureUpdate) : nullptr;
    auto cb = e.Cb;
    if (worker == nullptr) {
        if (cb) cb();
        return;
    }
    const float s = ScaleAt(OnFloor(e.AimPos.y));
    worker->scale = {s, s};
    worker->position = {e.AimPos.x, OnFloor(e.AimPos.y)};
    worker->SetActive(true);
    Loop(*worker, Clips(kHammerClips));
    // The worker is named as the timer's owner, so ClearStage can cancel it through the node.
    Engine::Get().GetScheduler().After(
        kHammerSeconds,
        [worker, cb] {
            worker->SetActive(false);
            if (cb) cb();
        },
        worker);
}

void SmallAmphitheaterManager::WalkTo(Node& walker, float toX, double seconds, std::function<void()> then) {
    Engine::Get().Service<TweenManager>().MoveX(walker, toX, seconds).SetEase(Ease::Linear).OnComplete(std::move(then));
}

// Being hidden is the only mark of a free figure, so the caller must activate the result before
// asking again, or the same node would be handed out twice. Copies are kept by name and reused;
// null means that none could be made.
Node* SmallAmphitheaterManager::Free(Node& figure) {
    if (!figure.ActiveSelf()) return &figure;
    auto& spares = copies_[figure.Name()];
    for (Node* spare : spares)
        if (!spare->ActiveSelf()) return spare;
    if (!copyFigure) return nullptr;
    auto copy = copyFigure(figure.Name());
    if (!copy) return nullptr;
    copy->SetActive(false);
    Node* added = GetNode().AddChild(std::move(copy));
    // The copy sits right after its original among the siblings, keeping it at the same depth in
    // the stage's order.
    added->SetSiblingIndex(figure.SiblingIndex() + 1);
    spares.push_back(added);
    return added;
}

void SmallAmphitheaterManager::SpawnSmoke(Vec2 at) {
    auto& pool = ObjectPool::Main();
    // The factory is registered once and holds its own copy of copyFigure, so it does not reach
    // back into this component.
    if (!pool.HasFactory(kSmoke) && copyFigure)
        pool.RegisterFactory(kSmoke, [make = copyFigure] { return make(kSmoke); });
    Node* smoke = pool.Get(kSmoke, &GetNode());
    if (smoke == nullptr) return;
    smoke->position = at + Vec2{0, kSmokeRise};
    auto* skeleton = smoke->GetComponent<SkeletonAnimation>();
    if (skeleton == nullptr) {
        // With no clips to play, nothing would ever return the puff, so it goes back right away.
        pool.Recycle(*smoke);
        return;
    }
    SmallAmphitheater::PlaySequence(*skeleton, {"puff1", "puff2", "puff3"}, false,
                                    [smoke] { ObjectPool::Main().Recycle(*smoke); });
}

void SmallAmphitheaterManager::ShowRewardEffect(const std::string& figureName, Vec2 at) {
    if (figureName == "2") {
        // The shine appears at its own fixed place; `at` matters only for the coins.
        if (Node* shine = GetNode().Find(kShine)) shine->SetActive(true);
        return;
    }
    if (Node* coins = GetNode().Find(kCoins)) {
        coins->position = at;
        coins->SetActive(true);
    }
}

}  // namespace quistel
