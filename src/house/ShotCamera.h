#pragma once

#include "engine/Component.h"
#include "engine/DrawList.h"
#include "engine/Math.h"

namespace quistel {

class CameraController;
class Node;

// The camera the screenshots are taken through ("MainCameraForShot"): it looks at the flat
// where the player's camera looks, as high as that camera sees, as wide as the picture asks,
// never past the flat's ends. It sees the flat alone, none of the windows over it.
class ShotCamera : public Component {
  public:
    static constexpr const char* kName = "MainCameraForShot";

    // Adds the camera beside the player's one in the house scene under `twoD`; nothing when
    // the scene has no camera with a house.
    static ShotCamera* AddTo(Node& twoD);

    // The part of the flat a picture of that many pixels shows, in house units.
    Rect View(Vec2 pictureSize) const;
    // The flat drawn for a canvas of the picture's size (y up); empty without a house.
    DrawList Draw(Vec2 pictureSize) const;

    CameraController* follow = nullptr;
    Node* house = nullptr;
};

}  // namespace quistel
