#pragma once

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/MonoSingleton.h"
#include "engine/TweenSequence.h"
#include "ui/BannerKind.h"

namespace quistel {

class BannerTipWindow;
class Node;

// Raises the short-lived notices any screen may need: banners, the rising gold tip, coins
// flying to the gold counter, the furniture particle, the cut-screen cover and the input mask.
// Everything hangs under the UI root's "noticestation"; pooled pieces come from "MyPool" and
// park under "recyclePool" when they are done.
class CommonUI : public MonoSingleton<CommonUI> {
  public:
    // The pooled pieces and the templates they are made from.
    static constexpr const char* kBannerTipWindow = "BannerTipWindow";
    static constexpr const char* kBannerTip = "BannerTip";
    static constexpr const char* kShareImgTipWin = "ShareImgTipWin";
    static constexpr const char* kGoldTip = "GoldIcoTipPoolPre";
    static constexpr const char* kGoldIcon = "GoldIcon";
    static constexpr const char* kMaskWin = "MaskWin";
    // What most callers pass.
    static constexpr float kDefaultStay = 0.8f;
    static constexpr float kDefaultMoveY = 141;
    // A new banner finds this many readable ones at most; older ones fade away.
    static constexpr std::size_t kReadableBanners = 4;
    // Screens keep their top bar within this many units of the top of the screen.
    static constexpr float kTopBarHeight = 136;
    // Where every banner starts: its top edge, above the middle of the screen. Four stacked at
    // the usual rise reach up to the top bars and no further; the screens keep their fields,
    // buttons and links below the lowest banner.
    static constexpr float kBannerTopY =
        640 - kTopBarHeight - static_cast<float>(kReadableBanners - 1) * kDefaultMoveY;
    // Extra stay of a banner unless exactly one other was showing.
    static constexpr float kExtraStay = 0.3f;
    static constexpr float kGoldTipRiseToY = 50;
    static constexpr double kGoldTipRiseSeconds = 1.0;
    static constexpr double kGoldTipFadeSeconds = 0.25;
    static constexpr double kCoinStagger = 0.05;
    static constexpr double kParticleWait = 0.4;
    static constexpr double kParticleFlight = 1.0;

    void ShowBannerTips(const std::string& msg, BannerKind kind = BannerKind::Notice,
                        float stayTime = kDefaultStay, float moveY = kDefaultMoveY);
    // The same notice as pooled items of their own.
    void BannerTip(const std::string& msg, float stayTime = kDefaultStay,
                   float moveY = kDefaultMoveY);
    void ShowShareImgTips(const std::string& msg, float stayTime = kDefaultStay,
                          float moveY = kDefaultMoveY);
    // A rising "+money".
    void ShowGoldTip(int money);
    // `count` coins fly from the start to the end, the n-th arriving n x 0.05 s after the first.
    void CurrencyCollect(Node& startPoint, Node& endPoint, int count, float flyTime);
    void CurrencyCollect(Vec2 startWorld, Node& endPoint, int count, float flyTime);
    // The particle of the scene's "Effect" canvas flies from a house object to a lobby point.
    void FurnitureParticleGroup(Node& twoDObj, Node& endUIPoint);
    void FlyParticle(Vec2 worldPos, Node& endUIPoint);
    // The cut-screen cover; `call` runs when it covers the screen.
    void ShowCutSrcEff(std::function<void()> call);

    // The input mask is shared: every ShowMaskUI needs its own HideMaskUI, and the mask goes
    // only when the last owner hides it. Extra hides are ignored.
    void ShowMaskUI();
    void HideMaskUI();
    bool MaskShown() const;
    int MaskOwners() const { return maskOwners_; }

    // The banners under "noticestation", oldest first.
    static std::vector<BannerTipWindow*> Banners();
    // Returns a finished notice to the pool under "recyclePool", or destroys it when it did
    // not come from the pool.
    static void ReleaseNotice(Node& node);

    // Makes the coins' middle points repeatable (tests).
    void SeedRandom(unsigned seed) { random_.seed(seed); }

    TweenSequence sequence;

  private:
    static void EnsurePoolItems();
    void ShowBanner(const char* item, const std::string& msg, BannerKind kind, float stayTime,
                    float moveY);

    std::weak_ptr<Node> maskUI;
    int maskOwners_ = 0;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace quistel
