#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "arch/Unregister.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "house/FurnitureUpdateAnimEvent.h"
#include "house/SpawnCarryAnimEvent.h"
#include "house/SpawnSmallAmphitheaterEvent.h"

namespace quistel {

class Node;
class SmallAmphitheater;

// The stage "Amphitheater" over the flat, in house coordinates: it shows the visitors the
// visitor clock sends (walking in those that do not appear in place), walks them out when
// they are done, pays the tap reward, and plays the carriers that bring a bought piece in and
// the worker who hammers it into place.
class SmallAmphitheaterManager : public Component {
public:
    // Walkers and carriers cover three steps of 128 units a second.
    static constexpr float kWalkSpeed = 384;
    // A carrier comes from this far to the right of the piece, in two seconds.
    static constexpr float kCarryDistance = 768;
    // ... walking this much in front of the piece's bottom edge.
    static constexpr float kCarryBelow = 45;
    static constexpr double kHammerSeconds = 2.0;
    // Figures further back look smaller.
    static constexpr float kBackScale = 0.8f;
    static constexpr float kFrontScale = 0.9f;
    static constexpr const char* kSmoke = "SmokeExplosionWhite";
    // How far above a figure's feet its smoke is centred.
    static constexpr float kSmokeRise = 110;
    static constexpr const char* kCoins = "1_1";
    static constexpr const char* kShine = "2_2";
    static constexpr int kVisitorLayer = 8;

    Node* Walk = nullptr;
    Node* Move1 = nullptr;
    Node* Move2 = nullptr;
    Node* FurnitureUpdate = nullptr;
    std::vector<int> TargetLayers{kVisitorLayer};
    Vec2 walkStartPos{};
    // Feet lower than this stand in the front part of the floor.
    float frontBand = 392;
    // Slot bottoms lower than this are on the front row: the second carrier brings them.
    float frontRow = 392;
    // A copy of a walker or carrier, for when the first is still busy.
    std::function<std::shared_ptr<Node>(const std::string& name)> copyFigure;

    // Pieces standing on others or hanging on the wall are brought and fixed from the floor
    // below them.
    float backRow = 480;

    float ScaleAt(float y) const { return y < frontBand ? kFrontScale : kBackScale; }
    float OnFloor(float y) const { return std::min(y, backRow); }

    void OnSpawn(const SpawnSmallAmphitheaterEvent& e);
    void OnLeave(int id, Vec2 startPoint);
    void OnCarry(const SpawnCarryAnimEvent& e);
    void OnHammer(const FurnitureUpdateAnimEvent& e);

    // The smoke puff of a figure that comes or goes, over the point where it stands.
    void SpawnSmoke(Vec2 feet);
    // The reward effect of a tapped figure: the lucky cat's shine, or coins where it stood.
    void ShowRewardEffect(const std::string& figureName, Vec2 at);
    // The visitor's figure shown on stage now, if any.
    SmallAmphitheater* ShownFigure(int id) const;

    void OnEnable() override;
    void Update(double dt) override;
    void OnDestroy() override;

private:
    // Listens on the container there is now; again whenever it has been replaced, when what
    // the stage showed belonged to the last one and goes.
    void Bind();
    void ClearStage();
    // The figure itself when it is free, else a free copy of it (made when there is none).
    Node* Free(Node& figure);
    // Walks a figure along x to `toX` in `seconds`, then runs `then`.
    void WalkTo(Node& walker, float toX, double seconds, std::function<void()> then);

    UnregisterList handles_;
    std::weak_ptr<int> binding_;
    bool bound_ = false;
    std::map<std::string, std::vector<Node*>> copies_;
};

}  // namespace quistel
