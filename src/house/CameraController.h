#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/TweenHandle.h"
#include "engine/VectorConvertHelper.h"

namespace quistel {

class Node;

// The house's camera. The view is fixed on the screen; the house node below it is offset
// and scaled so that `camera` shows the part of the house it looks at. A drag that starts on
// the house pans sideways; the view never leaves `Bounds`. A drag that starts on a window's
// control belongs to that control, and a drag that passes over one holds still meanwhile.
class CameraController : public Component {
public:
    // The scrollable area, in house coordinates.
    Rect Bounds{0, 0, 2880, 1280};
    // Where the camera looks, how much of the house it sees (half the view's height) and the
    // view's width over its height.
    Camera2D camera{{360, 640}, 640, 720.0f / 1280.0f};
    // The node whose children are the house; it follows the camera.
    Node* house = nullptr;

    // Pointer positions on the screen, and the travel not yet applied in house units
    // (applied in the next frame when IsNeedMove).
    Vec2 first{};
    Vec2 second{};
    Vec2 vecPos{};
    bool IsNeedMove = false;

    // Looks at `centre` at once or, given seconds, in a smooth pan; either way within the
    // bounds. A drag takes over from a pan.
    void LookAt(Vec2 centre, double seconds = 0);
    // The x the camera may take for a wished x: kept so that the view stays inside the bounds,
    // or the middle of the bounds when the view is wider than they are.
    float ClampX(float x) const;
    // Places the house node for the camera's current position.
    void Apply();

    // Screen point to house point.
    Vec2 ScreenToHouse(Vec2 canvas) const;
    Vec2 HouseToScreen(Vec2 housePoint) const;

    void Start() override;
    void Update(double dt) override;
    bool WantsDrag() const override { return true; }
    void OnPointerDown(Vec2 canvasPos) override;
    void OnDragBegin(Vec2 canvasPos) override;
    void OnDrag(Vec2 canvasPos, Vec2 delta) override;

private:
    // A house unit per screen unit at the camera's usual size, fewer as it sees more.
    float Zoom() const;
    void DragTo(Vec2 canvasPos);
    bool OverWindow(Vec2 canvasPos) const;

    TweenHandle pan_;
};

}  // namespace quistel
