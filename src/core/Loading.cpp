/*
 * Loads the next scene in the background behind a progress bar and switches to it only when the
 * bar has counted to 100. Start picks the target and holds activation back; Update moves the bar
 * and then releases the scene once.
 */
#include "core/Loading.h"

#include <fmt/format.h>

#include "core/RunTimeData.h"
#include "engine/AsyncOperation.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Slider.h"

namespace quistel {

void Loading::Start() {
    auto& scenes = RunTimeData::Instance().SceneData;
    // The scene-jump button names its own target before it switches here; only a plain start
    // goes to the lobby.
    if (scenes.NextScenes.empty()) scenes.NextScenes = "Lobby";
    slider_ = GetNode().GetComponentInChildren<Slider>();
    if (slider_ != nullptr) {
        if (auto* text = slider_->GetNode().FindDeep("sliderProgessTxt")) sliderProgessTxt_ = text->GetComponent<Label>();
    }
    if (sliderProgessTxt_ == nullptr) {
        if (auto* text = GetNode().FindDeep("sliderProgessTxt")) sliderProgessTxt_ = text->GetComponent<Label>();
    }
    async_ = Engine::Get().Service<SceneManager>().LoadSceneAsync(scenes.NextScenes);
    if (async_) async_->allowSceneActivation = false;
}

void Loading::Update(double) {
    if (!async_ || switched_) return;
    // Progress of 0.9 or more counts as finished: 0.5 gives 50, 0.9 gives 100. The bar gains at
    // most one point per call, so going from 50 to 100 takes 50 calls.
    const unsigned int target =
        async_->progress >= 0.9f ? 100u : static_cast<unsigned int>(async_->progress * 100.0f);
    if (nowProcess < target) nowProcess += 1;
    if (slider_ != nullptr) slider_->SetValue(static_cast<float>(nowProcess) / 100.0f);
    if (sliderProgessTxt_ != nullptr) sliderProgessTxt_->SetText(fmt::format("{} %", nowProcess));
    if (nowProcess == 100) {
        switched_ = true;
        async_->allowSceneActivation = true;
        auto& scenes = RunTimeData::Instance().SceneData;
        scenes.CurScene = scenes.NextScenes;
        // Emptied so that the next plain start falls back to "Lobby".
        scenes.NextScenes.clear();
    }
}

}  // namespace quistel
