/*
 * Maps a world point to the camera's 0..1 view, and from there to canvas units measured from the
 * centre.
 */
#include "engine/VectorConvertHelper.h"

namespace quistel {

Vec2 Camera2D::WorldToViewportPoint(Vec2 world) const {
    const float halfH = orthographicSize;
    const float halfW = orthographicSize * aspect;
    // A camera that sees nothing puts everything in the middle rather than at infinity.
    if (!(halfH > 0) || !(halfW > 0)) return {0.5f, 0.5f};
    return {(world.x - position.x) / (2 * halfW) + 0.5f, (world.y - position.y) / (2 * halfH) + 0.5f};
}

Vec2 VectorConvertHelper::WorldToUGUIPosition(Vec2 canvasSize, const Camera2D& camera, Vec2 worldPosition) {
    return WorldToUGUIPosition(
        canvasSize, [&camera](Vec2 p) { return camera.WorldToViewportPoint(p); }, worldPosition);
}

Vec2 VectorConvertHelper::WorldToUGUIPosition(Vec2 canvasSize, const std::function<Vec2(Vec2)>& worldToViewport,
                                              Vec2 worldPosition) {
    const Vec2 v = worldToViewport ? worldToViewport(worldPosition) : Vec2{0.5f, 0.5f};
    // A viewport y of 0.75 on a canvas 1280 high gives 960 - 640 = 320.
    return {v.x * canvasSize.x - canvasSize.x / 2, v.y * canvasSize.y - canvasSize.y / 2};
}

}  // namespace quistel
