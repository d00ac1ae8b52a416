/*
 * Takes nodes from the object pool, puts them under the notice station and sets them moving or
 * hands them to the component that does. The pool needs its factories before the first Get, so the
 * methods here that draw on it call EnsurePoolItems first. The three banner calls end in
 * ShowBanner and differ in the pool item and the kind they pass. The flying particle is no pool
 * item but a node looked up in the scene, and the cut-screen cover is left to CutSrcEffSc. Between
 * calls the object keeps the particle's sequence, the random generator of the coins, and the mask
 * with its owner count.
 */
#include "ui/CommonUI.h"

#include <fmt/format.h>

#include <type_traits>

#include "engine/Node.h"
#include "engine/ObjectPool.h"
#include "engine/Template.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Label.h"
#include "platform/Log.h"
#include "ui/BannerTipWindow.h"
#include "ui/CutSrcEffSc.h"
#include "ui/UICurrencyCollect.h"
#include "ui/UIRoot.h"

namespace quistel {

namespace {

constexpr const char* kEffectCanvas = "Effect";
constexpr const char* kParticle = "Effect_ShenJi_fei";
constexpr float kGoldTipStartY = -40;

// A copy of a template with the component the game drives it by; the banners of all three
// kinds share one template.
template <class C>
std::function<std::shared_ptr<Node>()> MakeFactory(const char* templateName, const char* item) {
    // The factory captures the bare pointers, not copies of the names, so both must stay valid for
    // as long as the pool keeps it; the callers pass string constants.
    return [templateName, item] {
        auto made = Template::Instantiate(templateName);
        if (!made) return made;
        made->SetName(item);
        // With void nothing is added: such an item is driven from outside, as the gold tip is by
        // its tweens. Otherwise a component the template already carries is kept, not doubled.
        if constexpr (!std::is_void_v<C>) {
            if (made->GetComponent<C>() == nullptr) made->AddComponent<C>();
        }
        return made;
    };
}

// A node that somebody still holds can be destroyed already, so a successful lock alone is not
// enough.
bool Alive(const std::weak_ptr<Node>& ref) {
    auto node = ref.lock();
    return node && !node->IsDestroyed();
}

}  // namespace

void CommonUI::EnsurePoolItems() {
    auto& pool = ObjectPool::Main();
    auto add = [&pool](const char* item, std::function<std::shared_ptr<Node>()> factory) {
        if (!pool.HasFactory(item)) pool.RegisterFactory(item, std::move(factory));
    };
    add(kBannerTipWindow, MakeFactory<BannerTipWindow>(kBannerTipWindow, kBannerTipWindow));
    add(kBannerTip, MakeFactory<BannerTipWindow>(kBannerTipWindow, kBannerTip));
    add(kShareImgTipWin, MakeFactory<BannerTipWindow>(kBannerTipWindow, kShareImgTipWin));
    add(kGoldTip, MakeFactory<void>(kGoldTip, kGoldTip));
    add(kGoldIcon, MakeFactory<UICurrencyCollect>(kGoldIcon, kGoldIcon));
    add(kMaskWin, MakeFactory<void>(kMaskWin, kMaskWin));
}

std::vector<BannerTipWindow*> CommonUI::Banners() {
    std::vector<BannerTipWindow*> banners;
    for (Node* child : UIRoot::GetNoticeStation().Children()) {
        if (child->IsDestroyed() || !child->ActiveSelf()) continue;
        if (auto* banner = child->GetComponent<BannerTipWindow>()) banners.push_back(banner);
    }
    return banners;
}

void CommonUI::ReleaseNotice(Node& node) {
    ObjectPool::Main().Recycle(node, &UIRoot::GetRecyclePool());
}

void CommonUI::ShowBanner(const char* item, const std::string& msg, BannerKind kind,
                          float stayTime, float moveY) {
    EnsurePoolItems();
    // Collected before Get, so the list holds the earlier banners and not the one about to be
    // shown.
    auto banners = Banners();
    const std::size_t n = banners.size();
    // Leaves the three newest alone, so that the new banner makes four. With n = 4 only index 0
    // fades, with n = 5 indexes 0 and 1; this needs the list to be oldest first. The fading ones
    // still rise with the rest.
    if (n >= kReadableBanners)
        for (std::size_t i = 0; i + kReadableBanners - 1 < n; ++i) banners[i]->FadeAway();
    for (auto* banner : banners) banner->Rise();

    Node* node = ObjectPool::Main().Get(item, &UIRoot::GetNoticeStation());
    if (node == nullptr) return;
    node->position = {0, kBannerTopY};
    node->scale = {1, 1};
    auto* banner = node->GetComponent<BannerTipWindow>();
    if (banner == nullptr) {
        Log::Get().error("横幅 {} 没有 BannerTipWindow 组件", item);
        ReleaseNotice(*node);
        return;
    }
    // n counts the earlier banners, those just told to fade included: 0 or 2 of them give 0.3 s
    // extra, exactly 1 gives none.
    const float aTime = n == 1 ? 0.0f : kExtraStay;
    banner->ShowTips(msg, kind, aTime, stayTime, moveY);
}

void CommonUI::ShowBannerTips(const std::string& msg, BannerKind kind, float stayTime,
                              float moveY) {
    ShowBanner(kBannerTipWindow, msg, kind, stayTime, moveY);
}

void CommonUI::BannerTip(const std::string& msg, float stayTime, float moveY) {
    ShowBanner(kBannerTip, msg, BannerKind::Notice, stayTime, moveY);
}

void CommonUI::ShowShareImgTips(const std::string& msg, float stayTime, float moveY) {
    ShowBanner(kShareImgTipWin, msg, BannerKind::Notice, stayTime, moveY);
}

void CommonUI::ShowGoldTip(int money) {
    EnsurePoolItems();
    Node* node = ObjectPool::Main().Get(kGoldTip, &UIRoot::GetNoticeStation());
    if (node == nullptr) return;
    // A finished tip goes back faded to 0 and raised, so a reused one would stay invisible without
    // this reset.
    node->opacity = 1;
    node->scale = {1, 1};
    node->position = {0, kGoldTipStartY};
    if (auto* label = node->GetComponentInChildren<Label>())
        label->SetText(fmt::format("+{}", money));
    auto& tweens = Engine::Get().Service<TweenManager>();
    // The steps follow one another, 1.0 s of rising and 0.25 s of fading. The release comes last,
    // because a node given back earlier could be handed out again while it is still being moved.
    tweens.Sequence(node)
        .Append(tweens.MoveY(*node, kGoldTipRiseToY, kGoldTipRiseSeconds))
        .Append(tweens.Fade(*node, 0, kGoldTipFadeSeconds))
        .AppendCallback([node] { ReleaseNotice(*node); });
}

void CommonUI::CurrencyCollect(Node& startPoint, Node& endPoint, int count, float flyTime) {
    CurrencyCollect(startPoint.WorldPosition(), endPoint, count, flyTime);
}

void CommonUI::CurrencyCollect(Vec2 startWorld, Node& endPoint, int count, float flyTime) {
    EnsurePoolItems();
    // Read once for all coins, so they head for where the end node was at the call even if it
    // moves later.
    const Vec2 end = endPoint.WorldPosition();
    for (int i = 0; i < count; ++i) {
        Node* coin = ObjectPool::Main().Get(kGoldIcon, &UIRoot::GetNoticeStation());
        // Coins already launched keep flying; the rest are dropped.
        if (coin == nullptr) return;
        auto* flight = coin->GetComponent<UICurrencyCollect>();
        if (flight == nullptr) {
            ReleaseNotice(*coin);
            return;
        }
        coin->scale = {1, 1};
        coin->SetWorldPosition(startWorld);
        flight->SetFlyParam(flyTime);
        flight->InitAnimation(end, static_cast<float>(i * kCoinStagger), random_);
    }
}

void CommonUI::FurnitureParticleGroup(Node& twoDObj, Node& endUIPoint) {
    FlyParticle(twoDObj.WorldPosition(), endUIPoint);
}

void CommonUI::FlyParticle(Vec2 worldPos, Node& endUIPoint) {
    // The house puts its canvas in the notice layer, so the flight passes over the windows.
    Node* canvas = UIRoot::IsInit() ? UIRoot::GetNoticeStation().Find(kEffectCanvas) : nullptr;
    // The whole scene is searched when the UI root is not up yet or the notice layer has no such
    // canvas.
    if (canvas == nullptr) canvas = Engine::Get().SceneRoot().FindDeep(kEffectCanvas);
    Node* particle = canvas != nullptr ? canvas->Find(kParticle) : nullptr;
    if (particle == nullptr) {
        Log::Get().warn("没有找到特效节点 {}/{}", kEffectCanvas, kParticle);
        return;
    }
    // Switching it off before the move and on after it enables the particle afresh at the new
    // place, even when it was already showing.
    particle->SetActive(false);
    particle->SetWorldPosition(worldPos);
    particle->SetActive(true);
    // While an earlier flight runs, no second sequence is started, since two would pull at the
    // same position. The particle hides when the running one ends.
    if (sequence.IsActive()) return;
    auto& tweens = Engine::Get().Service<TweenManager>();
    std::weak_ptr<Node> weak = particle->SharedFromThis();
    sequence = tweens.Sequence(particle);
    sequence.AppendInterval(kParticleWait)
        .Append(tweens.MoveWorld(*particle, endUIPoint.WorldPosition(), kParticleFlight))
        .AppendCallback([weak] {
            if (auto p = weak.lock()) p->SetActive(false);
        });
}

void CommonUI::ShowCutSrcEff(std::function<void()> call) {
    CutSrcEffSc::Play(std::move(call));
}

void CommonUI::ShowMaskUI() {
    // Counted before the early returns, so a hold taken while the mask already shows, or could not
    // be made, still needs its own hide.
    ++maskOwners_;
    if (Alive(maskUI) && maskUI.lock()->ActiveSelf()) return;
    EnsurePoolItems();
    Node* mask = ObjectPool::Main().Get(kMaskWin, &UIRoot::GetNoticeStation());
    if (mask == nullptr) return;
    maskUI = mask->SharedFromThis();
}

void CommonUI::HideMaskUI() {
    // Keeps the count from going negative. From -1, two shows would bring it to 1, and the first
    // of their hides would already drop the mask.
    if (maskOwners_ == 0) return;
    if (--maskOwners_ > 0) return;
    if (auto mask = maskUI.lock(); mask && !mask->IsDestroyed()) ReleaseNotice(*mask);
    maskUI.reset();
}

// Asks the parents too, so a mask below a switched-off node counts as not shown.
bool CommonUI::MaskShown() const {
    auto mask = maskUI.lock();
    return mask && !mask->IsDestroyed() && mask->ActiveInHierarchy();
}

}  // namespace quistel
