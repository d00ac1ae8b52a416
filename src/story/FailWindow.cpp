/*
 * Offers the ways out of a failed level and passes the choice on through two callbacks that the
 * opener sets. Opening wires the buttons and makes a token, SetData then decides whether skipping
 * makes sense, and each button ends by closing the window. The token ties a pending video reward
 * to the opening that asked for it.
 */
#include "story/FailWindow.h"

#include <string>

#include "ads/RewardedAdController.h"
#include "config/LoadingChapterConf.h"
#include "core/IPlayerBaseSystem.h"
#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "platform/Analytics.h"
#include "story/StoryExit.h"
#include "story/IStoryModel.h"
#include "progress/StaminaGate.h"
#include "ui/PlaySoundCommand.h"

namespace quistel {

namespace {

// Buttons are found by name anywhere in the window, so the template may group them.
Button* ButtonAt(Node& root, const char* name) {
    Node* node = root.FindDeep(name);
    return node == nullptr ? nullptr : node->GetComponent<Button>();
}

}  // namespace

void FailWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    skipToken_ = std::make_shared<bool>(true);
    Node* root = GetRoot();
    if (root == nullptr) return;
    _skipBtn = ButtonAt(*root, "SkipBtn");
    if (_skipBtn != nullptr) _skipBtn->AddListener([this] { Skip(); });
    if (Button* again = ButtonAt(*root, "ResetBtn")) again->AddListener([this] { HandleAgain(); });
    if (Button* home = ButtonAt(*root, "BackHomeBtn")) home->AddListener([this] { GoHome(); });
    GetContainer().SendCommand(PlaySoundCommand(SoundType::FailSound));
}

void FailWindow::OnDisable() {
    if (skipToken_) *skipToken_ = false;
    _skipBtn = nullptr;
    BaseWindow::OnDisable();
}

// Needs the window open already, since the skip button is looked up during RegisterUIEvent;
// without the button just the analytics event is sent.
void FailWindow::SetData(int belongTo, int part) {
    Analytics::Event("FailLevel", std::to_string(belongTo) + "-" + std::to_string(part));
    if (_skipBtn == nullptr) return;
    auto* story = GetContainer().GetModel<IStoryModel>();
    if (story == nullptr || !story->IsLastLevel(belongTo, part)) return;
    const bool hasNextId = LoadingChapterConf::Instance().ChapterConfigDictById.contains(belongTo + 1);
    // For the last level of main chapter 4 the button stays if the table has a chapter 5.
    if (story->IsSideStory(belongTo) || !hasNextId) _skipBtn->GetNode().SetActive(false);
}

void FailWindow::Skip() {
    if (!StaminaGate::HasOne(GetContainer().GetSystem<IPlayerBaseSystem>())) return;
    std::weak_ptr<bool> token = skipToken_;
    // The callback holds the token weakly, so if the window is gone the lock fails and `this` is
    // not touched.
    RewardedAdController::Instance().showVideoAd(RewardedAdController::skip_level_ID, [this, token] {
        auto live = token.lock();
        if (!live || !*live) return;
        *live = false;
        OnSkipRewarded();
    });
}

void FailWindow::OnSkipRewarded() {
    // Both events are emptied before the call, so a second press, or one made from inside the
    // callback, finds nothing to run.
    auto skip = std::move(SkipEvent);
    SkipEvent = nullptr;
    AgainEvent = nullptr;
    if (skip) skip();
    Close();
}

void FailWindow::HandleAgain() {
    // When the gate refuses, the window stays open with both events intact.
    if (!StaminaGate::HasOne(GetContainer().GetSystem<IPlayerBaseSystem>())) return;
    auto again = std::move(AgainEvent);
    AgainEvent = nullptr;
    SkipEvent = nullptr;
    if (again) again(0);
    Close();
}

void FailWindow::GoHome() {
    StoryExit::ToLobby(GetContainer());
    Close();
}

}  // namespace quistel
