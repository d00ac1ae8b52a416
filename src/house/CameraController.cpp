/*
 * Moves the view by moving the house node the opposite way. Drags gather travel in vecPos, Update
 * applies it once a frame, and LookAt sets or tweens the position; all of them end in Apply, which
 * clamps x and places the node.
 */
#include "house/CameraController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/TweenManager.h"

namespace quistel {

// Seeing twice as much of the house halves the zoom. A size of zero or less counts as zoom 1,
// which avoids a division by zero.
float CameraController::Zoom() const {
    return camera.orthographicSize > 0 ? Engine::kScreenHeight / (2 * camera.orthographicSize) : 1.0f;
}

Vec2 CameraController::ScreenToHouse(Vec2 canvas) const {
    const Vec2 centre{Engine::kScreenWidth / 2, Engine::kScreenHeight / 2};
    return camera.position + (canvas - centre) * (1 / Zoom());
}

Vec2 CameraController::HouseToScreen(Vec2 housePoint) const {
    const Vec2 centre{Engine::kScreenWidth / 2, Engine::kScreenHeight / 2};
    return centre + (housePoint - camera.position) * Zoom();
}

// With the default camera half the width is 640 * 0.5625 = 360, so x stays between 360 and 2520,
// and a wish for 100 gives 360.
float CameraController::ClampX(float x) const {
    const float half = camera.orthographicSize * camera.aspect;
    const float lo = Bounds.x + half, hi = Bounds.x + Bounds.w - half;
    if (lo > hi) return Bounds.x + Bounds.w / 2;
    return std::clamp(x, lo, hi);
}

void CameraController::Apply() {
    camera.position.x = ClampX(camera.position.x);
    if (house == nullptr) return;
    const float zoom = Zoom();
    house->anchorMin = house->anchorMax = {0, 0};
    house->pivot = {0, 0};
    house->scale = {zoom, zoom};
    // With anchor and pivot at the corner, placing the house origin here puts every house point p
    // at HouseToScreen(p).
    house->position = HouseToScreen({0, 0});
}

// Only the x of the centre is used. The old pan is stopped first, or two tweens would write the
// same position.
void CameraController::LookAt(Vec2 centre, double seconds) {
    pan_.Kill();
    const float to = ClampX(centre.x);
    if (seconds <= 0) {
        camera.position.x = to;
        Apply();
        return;
    }
    const float from = camera.position.x;
    pan_ = Engine::Get().Service<TweenManager>().Value(
        from, to, seconds,
        [this](float x) {
            camera.position.x = x;
            Apply();
        },
        &GetNode());
    pan_.SetEase(Ease::OutQuad);
}

void CameraController::Start() {
    first = camera.position;
    Apply();
}

void CameraController::Update(double /*dt*/) {
    if (!IsNeedMove) return;
    // The view moves against the finger: a drag of 50 house units to the right lowers x by 50.
    // Vertical travel is dropped.
    camera.position.x -= vecPos.x;
    vecPos = {};
    IsNeedMove = false;
    Apply();
}

// Climbs from the node that was hit; meeting this node means the house is on top. A point that
// hits nothing counts as over a window too.
bool CameraController::OverWindow(Vec2 canvasPos) const {
    for (const Node* n = Engine::Get().HitNode(canvasPos); n != nullptr; n = n->Parent())
        if (n == &GetNode()) return false;
    return true;
}

void CameraController::OnPointerDown(Vec2 canvasPos) {
    first = canvasPos;
    vecPos = {};
    IsNeedMove = false;
}

void CameraController::OnDragBegin(Vec2 canvasPos) {
    pan_.Kill();
    DragTo(canvasPos);
}

void CameraController::OnDrag(Vec2 canvasPos, Vec2 /*delta*/) { DragTo(canvasPos); }

void CameraController::DragTo(Vec2 canvasPos) {
    second = canvasPos;
    if (!OverWindow(second)) {
        // The camera position cancels out in the difference, leaving the screen travel divided by
        // the zoom. Several drags within one frame add up.
        vecPos = vecPos + (ScreenToHouse(second) - ScreenToHouse(first));
        IsNeedMove = true;
    }
    // Moves on even over a window, so the view does not jump by the skipped distance once the
    // pointer is back on the house.
    first = second;
}

}  // namespace quistel
