/*
 * Takes a picture of the flat when the button is tapped. TakePicture raises a white image and
 * starts its fade, and on the next frame CaptureByCamera draws the shot camera offscreen, keeps
 * the result in CurrTexture2D, CurrPng and the picture store, and writes the PNG file. The fade's
 * end puts the image away and opens the share window, which reads what was kept. The white node
 * waits in the recycle pool between shots, and flashing_ stays set from the tap to the fade's end,
 * so shots never overlap.
 */
#include "ads/ScreenshotSc.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/OffscreenRenderer.h"
#include "engine/PictureStore.h"
#include "engine/Template.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "core/QuistelGame.h"
#include "house/ShotCamera.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "ui/PlaySoundCommand.h"
#include "ui/UIRoot.h"
#include "ui/WindowManager.h"

namespace quistel {

void ScreenshotSc::AddToScene(Node& sceneRoot) {
    if (Node* twoD = sceneRoot.Find("TwoD")) ShotCamera::AddTo(*twoD);
    auto made = Template::Instantiate(kButtonTemplate);
    if (!made) return;
    Node* button = sceneRoot.AddChild(std::move(made))->Find("ShotBtn");
    // The part goes on the "ShotBtn" node itself, because Start looks for the Button on its own
    // node.
    if (button != nullptr) button->AddComponent<ScreenshotSc>();
}

void ScreenshotSc::Start() {
    UIRoot::Init();
    auto flash = Node::Create(kFlashName);
    flash->anchorMin = flash->anchorMax = {0.5f, 0.5f};
    flash->size = {720, 1600};
    auto* image = flash->AddComponent<Image>();
    image->color = {255, 255, 255, 255};
    flash->SetActive(false);
    // The pool's tree owns the flash; the weak pointer lets the other methods notice when it has
    // gone.
    whiteGO = UIRoot::GetRecyclePool().AddChild(std::move(flash))->SharedFromThis();
    if (auto* button = GetNode().GetComponent<Button>()) button->AddListener([this] { TakePicture(); });
    Camera();
}

void ScreenshotSc::OnDestroy() {
    // The flash hangs under the UI root and not under the button, so it has to be destroyed
    // separately.
    if (auto flash = whiteGO.lock()) flash->Destroy();
    CommonIns<ScreenshotSc>::OnDestroy();
}

ShotCamera* ScreenshotSc::Camera() {
    if (mCamera != nullptr && !mCamera->GetNode().IsDestroyed()) return mCamera;
    Node* node = Engine::Get().SceneRoot().FindDeep(ShotCamera::kName);
    // A failed search leaves mCamera null, so the next call searches again.
    mCamera = node != nullptr ? node->GetComponent<ShotCamera>() : nullptr;
    return mCamera;
}

void ScreenshotSc::TakePicture() {
    // The address is set when the player enters the game; a picture before that has nowhere
    // to go and nothing to be shared from.
    if (TheGameUtils::SCREEN_SHOT_URL.empty()) {
        Log::Get().info("还没有进入游戏，不能截图");
        return;
    }
    auto flash = whiteGO.lock();
    ShotCamera* camera = Camera();
    if (flashing_ || !flash || camera == nullptr) {
        if (camera == nullptr) Log::Get().error("场景里没有截图相机 {}", ShotCamera::kName);
        return;
    }
    flashing_ = true;
    QuistelGame::Interface().SendCommand(PlaySoundCommand(SoundType::ClickSound));
    const Rect rect{0, 0, kShotWidth, kShotHeight};

    flash->SetParent(&UIRoot::GetNoticeStation());
    flash->position = {0, 0};
    flash->scale = {1, 1};
    flash->opacity = 1;
    flash->SetActive(true);
    std::weak_ptr<Node> button = GetNode().SharedFromThis();
    // The tween runs on the flash, which may outlive the button, so the button's node is checked
    // before `this` is used.
    Engine::Get().Service<TweenManager>().Fade(*flash, 0.0f, kFlashSeconds).OnComplete([this, button] {
        auto node = button.lock();
        if (node && !node->IsDestroyed()) FlashEnd();
    });

    // After this frame's drawing, as a camera renders at the end of a frame.
    const std::string fileName = TheGameUtils::SCREEN_SHOT_URL;
    // The address is captured by value, so a change before the next frame does not redirect this
    // shot. The camera is looked up again because it may have gone in between.
    Engine::Get().GetScheduler().NextFrame([this, rect, fileName] {
        if (ShotCamera* shot = Camera()) CaptureByCamera(*shot, rect, fileName);
    }, &GetNode());
}

bool ScreenshotSc::CaptureByCamera(const ShotCamera& camera, Rect rect, const std::string& fileName) {
    OffscreenRenderer* renderer = OffscreenRenderer::Current();
    if (renderer == nullptr) {
        Log::Get().error("没有可以离屏绘制的渲染器，截图没有拍成");
        return false;
    }
    const int width = static_cast<int>(rect.w), height = static_cast<int>(rect.h);
    auto picture = renderer->Render(camera.Draw({rect.w, rect.h}), width, height);
    // Nothing kept has been touched yet, so a failed drawing leaves the previous picture and its
    // PNG in place.
    if (!picture) return false;
    auto kept = std::make_shared<const PixelPicture>(std::move(*picture));
    CurrTexture2D = kept;
    PictureStore::Get().Put(kPictureName, kept);
    auto png = renderer->EncodePng(*kept);
    CurrPng = png ? std::make_shared<const std::string>(std::move(*png)) : nullptr;
    // The picture counts as taken even without a PNG. CurrPng is then null, so an older shot's
    // bytes are never paired with the new picture.
    if (!CurrPng) return true;
    std::string error;
    if (!AtomicFile::Replace(fileName, *CurrPng, {}, error))
        Log::Get().error("截图没能写入 {}: {}", fileName, error);
    return true;
}

void ScreenshotSc::FlashEnd() {
    flashing_ = false;
    if (auto flash = whiteGO.lock()) {
        flash->opacity = 1;
        // Hidden before it goes back to the pool, with the opacity the fade had brought to 0
        // restored.
        flash->SetActive(false);
        flash->SetParent(&UIRoot::GetRecyclePool());
    }
    WindowManager::Instance().OpenWindow(WindowType::ShareImgWin);
}

}  // namespace quistel
