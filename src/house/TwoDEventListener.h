#pragma once

#include <memory>
#include <string>

#include "arch/Unregister.h"
#include "engine/Component.h"
#include "house/HouseLayout.h"
#include "house/NormalFurnitureLevelEvent.h"

namespace quistel {

class CameraController;
class Image;
class IPlayerBaseModel;
class Node;

// The house's own logic, on the root "TwoD": it shows the record in force of every piece
// with its decoration, carries new pieces in (the window layer steps aside meanwhile and
// always comes back), lets the level-up particle fly to the lobby's level text, and shines
// over the background when a flat level brings a new one.
class TwoDEventListener : public Component {
public:
    static constexpr const char* Path = "UI/Hall/2d/";
    static constexpr const char* kBackgroundGroup = "UI/Hall/2d";
    static constexpr const char* kLevelText = "SafeArea/Top/SceneLevel/Progress/SceneLvText";
    static constexpr const char* kFlightCanvas = "Effect";
    static constexpr const char* kFlightParticle = "Effect_ShenJi_fei";
    // The window layer comes back this long after the carrier brought the piece.
    static constexpr double kDisplayUIDelay = 0.7;
    // How long a carrier or the hammering may take before the house goes on without them.
    static constexpr double kAnswerBound = 5.0;
    static constexpr double kShineSeconds = 2.5;
    static constexpr double kPanSeconds = 0.35;

    // Set by the scene maker.
    Node* suite = nullptr;
    Image* bg = nullptr;
    CameraController* m2DCamera = nullptr;
    // The light that sweeps over the background on a flat level-up.
    Node* shine = nullptr;
    HouseLayout layout;

    void Init2D();
    void UpdateBg(const std::string& skin);
    void UpdateSuite(const NormalFurnitureLevelEvent& obj);
    // Shows record obj.Id in its group; false (after a line in the log) when the group has no
    // such record. A carry-in's hammering is asked for here.
    bool UpdateFurnitureEvent(const NormalFurnitureLevelEvent& obj);
    void FurnitureUpParticle(Node& group, Node& record);

    // The window layer is hidden while any carry-in holds it.
    bool UIHidden() const { return uiHolds_ > 0; }
    bool Shining() const;

    void OnEnable() override;
    void Update(double dt) override;
    void OnDestroy() override;

private:
    // Listens on the container there is now, and to the player's background once the player
    // is loaded; again whenever the container has been replaced.
    void Bind();
    void OnSkinChanged(const std::string& skin);
    // The child of the event's record in its group; nothing, after a line in the log, when
    // the house has no such group or record.
    Node* RecordOf(const NormalFurnitureLevelEvent& obj) const;
    void CarryArrived(const NormalFurnitureLevelEvent& obj);
    void HideUI();
    void DisplayUI();
    void FlyToLevelText(Node& record);
    Node* FlightCanvas();

    UnregisterList handles_;
    std::weak_ptr<int> binding_;
    IPlayerBaseModel* skinOf_ = nullptr;
    int uiHolds_ = 0;
    std::weak_ptr<Node> flightCanvas_;
};

}  // namespace quistel
