/*
 * Shows the ad network's video as a cover in the node tree and runs the network's delayed calls on
 * the engine's scheduler. OpenVideo builds the cover and starts its one-second tick,
 * ShowSecondsLeft rewrites the countdown and CloseVideo destroys it. The cover is held only
 * weakly, so later calls first check that it still exists.
 */
#include "ads/AdVideoScreen.h"

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Label.h"
#include "ui/UIRoot.h"

namespace quistel {

void AdVideoScreen::Later(double seconds, std::function<void()> call) {
    auto& scheduler = Engine::Get().GetScheduler();
    // Without a delay the call still waits for the next frame, so it does not run inside its
    // caller.
    if (seconds <= 0)
        scheduler.NextFrame(std::move(call));
    else
        scheduler.After(seconds, std::move(call));
}

bool AdVideoScreen::OpenVideo(int secondsLeft, std::function<void()> everySecond, std::function<void()> skip) {
    // Keeps at most one cover open.
    CloseVideo();
    auto overlay = Template::Instantiate(kOverlayTemplate);
    if (!overlay) return false;
    Node* node = UIRoot::GetNoticeStation().AddChild(std::move(overlay));
    overlay_ = node->SharedFromThis();
    ShowSecondsLeft(secondsLeft);
    if (Node* skipNode = node->Find(kSkipPath))
        if (auto* button = skipNode->GetComponent<Button>()) button->AddListener(std::move(skip));
    Engine::Get().GetScheduler().Every(1, std::move(everySecond), node);
    return true;
}

void AdVideoScreen::ShowSecondsLeft(int secondsLeft) {
    auto overlay = overlay_.lock();
    if (!overlay) return;
    if (Node* countdown = overlay->Find(kCountdownPath))
        if (auto* label = countdown->GetComponent<Label>())
            label->SetText(fmt::format("{} 秒后可领取奖励", secondsLeft));
}

void AdVideoScreen::CloseVideo() {
    if (auto overlay = overlay_.lock()) overlay->Destroy();
    overlay_.reset();
}

}  // namespace quistel
