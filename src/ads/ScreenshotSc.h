#pragma once

#include <memory>
#include <string>

#include "engine/CommonIns.h"
#include "engine/Math.h"
#include "engine/PixelPicture.h"

namespace quistel {

class Node;
class ShotCamera;

// The screenshot button's part: a tap takes a picture of the flat through the camera
// "MainCameraForShot", flashes the screen white, keeps the picture and writes it as a PNG to
// the screenshot address, and opens the share window when the flash has faded. Before the
// player has entered the game there is no address and the button does nothing.
class ScreenshotSc : public CommonIns<ScreenshotSc> {
  public:
    static constexpr int kShotWidth = 2160;
    static constexpr int kShotHeight = 1350;
    static constexpr double kFlashSeconds = 1.8;
    static constexpr const char* kFlashName = "ScreenshotFlash";
    // The picture's name in the picture store, where the share window shows it from.
    static constexpr const char* kPictureName = "screenshot";
    static constexpr const char* kButtonTemplate = "ScreenshotBtn";

    // Puts the camera beside the house scene's own and the button over the flat, in the
    // lobby scene's root; the button is left out when its template is missing.
    static void AddToScene(Node& sceneRoot);

    // The last picture taken and its PNG bytes; empty before the first.
    static inline std::shared_ptr<const PixelPicture> CurrTexture2D;
    static inline std::shared_ptr<const std::string> CurrPng;

    void Start() override;
    void OnDestroy() override;

    // What a tap on the button does.
    void TakePicture();
    // Draws what the camera sees into a picture of the rectangle's size, keeps it and writes
    // it to `fileName`, replacing the file there; false when nothing could be drawn.
    static bool CaptureByCamera(const ShotCamera& camera, Rect rect, const std::string& fileName);

    ShotCamera* mCamera = nullptr;

  private:
    ShotCamera* Camera();
    void FlashEnd();

    std::weak_ptr<Node> whiteGO;
    bool flashing_ = false;
};

}  // namespace quistel
