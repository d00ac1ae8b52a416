/*
 * Carries the player from one scene to the next behind a progress bar. Start settles the target in
 * RunTimeData and BeginLoad starts the background load; Update then raises the count until it
 * reaches 100 and lets the switch happen. A failed load goes to ShowFault instead, which halts
 * Update until a tap runs LeaveFault. CurScene and NextScenes in RunTimeData carry the route from
 * one visit to the next.
 */
#include "boot/Loading.h"

#include <fmt/format.h>

#include "core/RunTimeData.h"
#include "engine/AsyncOperation.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Slider.h"
#include "platform/Log.h"

namespace quistel {

namespace {

Label* LabelAt(Node& root, const char* name) {
    Node* node = root.FindDeep(name);
    return node != nullptr ? node->GetComponent<Label>() : nullptr;
}

}  // namespace

void Loading::Start() {
    auto& scenes = RunTimeData::Instance().SceneData;
    // The scene-jump button names its own target before it switches here; only a plain start
    // goes to the lobby.
    if (scenes.NextScenes.empty()) scenes.NextScenes = "Lobby";
    slider_ = GetNode().GetComponentInChildren<Slider>();
    if (slider_ != nullptr) sliderProgessTxt_ = LabelAt(slider_->GetNode(), "sliderProgessTxt");
    if (sliderProgessTxt_ == nullptr) sliderProgessTxt_ = LabelAt(GetNode(), "sliderProgessTxt");
    tip_ = LabelAt(GetNode(), "Tip");
    // Kept so that a retry can put the usual tip back over the fault hint.
    if (tip_ != nullptr) tipText_ = tip_->Text();
    BeginLoad();
}

void Loading::BeginLoad() {
    nowProcess = 0;
    failed_ = false;
    async_ = Engine::Get().Service<SceneManager>().LoadSceneAsync(
        RunTimeData::Instance().SceneData.NextScenes);
    if (async_) async_->allowSceneActivation = false;
}

void Loading::Update(double) {
    if (!async_ || switched_ || failed_) return;
    if (async_->failed) {
        ShowFault();
        return;
    }
    // With the switch held back, 0.9 already counts as fully loaded. A progress of 0.5 gives a
    // target of 50 and 0.9 gives 100, which the count still approaches one step a frame.
    const unsigned int target =
        async_->progress >= 0.9f ? 100u : static_cast<unsigned int>(async_->progress * 100.0f);
    if (nowProcess < target) nowProcess += 1;
    ShowProgress();
    if (nowProcess == 100) {
        switched_ = true;
        async_->allowSceneActivation = true;
        auto& scenes = RunTimeData::Instance().SceneData;
        // Remembered as the place to return to if a later load fails; the target is emptied so
        // that the next plain start picks the lobby.
        scenes.CurScene = scenes.NextScenes;
        scenes.NextScenes.clear();
    }
}

void Loading::ShowProgress() {
    if (slider_ != nullptr) slider_->SetValue(static_cast<float>(nowProcess) / 100.0f);
    if (sliderProgessTxt_ != nullptr) sliderProgessTxt_->SetText(fmt::format("{} %", nowProcess));
}

void Loading::ShowFault() {
    failed_ = true;
    const auto& scenes = RunTimeData::Instance().SceneData;
    // There is no way back while CurScene is still empty, nor when the scene that failed is the
    // current one itself.
    const bool canGoBack = !scenes.CurScene.empty() && scenes.CurScene != scenes.NextScenes &&
                           Engine::Get().Service<SceneManager>().IsRegistered(scenes.CurScene);
    backTo_ = canGoBack ? scenes.CurScene : std::string();
    Log::Get().error("场景 {} 加载失败，{}", scenes.NextScenes,
                     canGoBack ? "点击后返回 " + backTo_ : "点击后重试");
    if (sliderProgessTxt_ != nullptr) sliderProgessTxt_->SetText(kFaultText);
    if (tip_ != nullptr) tip_->SetText(canGoBack ? kBackHint : kRetryHint);
    // The way out covers the whole screen, above the bar, so a tap anywhere takes it.
    if (faultButton_ == nullptr) {
        Node* cover = GetNode().AddChild(Engine::MakeScreenNode("FaultTap"));
        faultButton_ = cover->AddComponent<Button>();
        faultButton_->AddListener([this] { LeaveFault(); });
    }
}

void Loading::LeaveFault() {
    if (!failed_) return;
    if (backTo_.empty()) {
        if (tip_ != nullptr) tip_->SetText(tipText_);
        BeginLoad();
        // Writes "0 %" over the fault text at once.
        ShowProgress();
        return;
    }
    // A leftover name would make the next loading screen try the failed scene again.
    RunTimeData::Instance().SceneData.NextScenes.clear();
    // When even the way back cannot be built, the message stays and the next tap tries again.
    Engine::Get().Service<SceneManager>().LoadScene(backTo_);
}

}  // namespace quistel
