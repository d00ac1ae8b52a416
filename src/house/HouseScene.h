#pragma once

#include <memory>
#include <optional>

#include "house/AmphitheaterLayout.h"
#include "house/HouseLayout.h"

namespace quistel {

class Node;

// The flat behind the lobby, made from the shipped layout. Its tree:
//   TwoD                      full screen; TwoDEventListener
//     MainCamera              the fixed view; CameraController (drag to pan)
//       House                 the flat in house units, offset and scaled by the camera
//         bg                  the background of the flat's level; "Shine" above it
//         suite               one group per slot and special piece (filled at Init2D)
//         Amphitheater        the visitors, carriers and hammering over the flat (when
//                             the scene is made with a stage)
// It stands in the scene root, so every window is drawn over it.
std::shared_ptr<Node> MakeHouseScene();
std::shared_ptr<Node> MakeHouseScene(HouseLayout layout, const std::optional<AmphitheaterLayout>& stage = std::nullopt);

}  // namespace quistel
