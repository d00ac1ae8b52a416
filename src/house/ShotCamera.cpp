/*
 * Finds the part of the flat a picture shows and draws it. AddTo links the component to the
 * player's camera and its house, View derives the rectangle from that camera, and Draw maps the
 * rectangle onto the picture. An empty rectangle makes Draw return an empty list.
 */
#include "house/ShotCamera.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "house/CameraController.h"

namespace quistel {

ShotCamera* ShotCamera::AddTo(Node& twoD) {
    Node* view = twoD.FindDeep("MainCamera");
    auto* main = view != nullptr ? view->GetComponent<CameraController>() : nullptr;
    if (main == nullptr || main->house == nullptr) return nullptr;
    // Looked up before it is made, so repeated calls keep one node and only renew its links.
    Node* node = twoD.Find(kName);
    if (node == nullptr) node = twoD.AddChild(kName);
    auto* shot = node->GetComponent<ShotCamera>();
    if (shot == nullptr) shot = node->AddComponent<ShotCamera>();
    shot->follow = main;
    shot->house = main->house;
    return shot;
}

Rect ShotCamera::View(Vec2 pictureSize) const {
    if (follow == nullptr || pictureSize.x <= 0 || pictureSize.y <= 0) return {};
    const Camera2D& eye = follow->camera;
    // orthographicSize is half the visible height: 5 gives a height of 10, and an 800 by 400
    // picture then a width of 20.
    const float height = 2 * eye.orthographicSize;
    const float width = height * pictureSize.x / pictureSize.y;
    const Rect& bounds = follow->Bounds;
    // With the eye at x = 3 and width 20, left starts at -7; a flat from 0 to 50 clamps it to 0.
    float left = eye.position.x - width / 2;
    // Wider than the flat: the flat in the middle.
    if (width >= bounds.w)
        left = bounds.x + (bounds.w - width) / 2;
    else
        left = std::clamp(left, bounds.x, bounds.x + bounds.w - width);
    return {left, eye.position.y - height / 2, width, height};
}

DrawList ShotCamera::Draw(Vec2 pictureSize) const {
    DrawList list;
    const Rect view = View(pictureSize);
    if (house == nullptr || view.w <= 0 || view.h <= 0) return list;
    const float scale = pictureSize.y / view.h;
    // The rightmost step acts first: the view's corner moves to the origin, then the scale
    // applies. One scale serves both axes because View keeps the picture's proportions.
    const Affine2D map = Affine2D::Scale({scale, scale}) * Affine2D::Translate({-view.x, -view.y});
    for (Node* part : house->Children()) Engine::Get().RenderNode(*part, map, list);
    return list;
}

}  // namespace quistel
