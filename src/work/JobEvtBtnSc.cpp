/*
 * Switches a button between offering an event and being parked. ecs_ holds the event on offer, and
 * its presence is what IsHiding, Event and OpenWindow go by; parked_ tracks separately whether the
 * node has been moved away. show and hide both call FindParts first, so they work even before
 * Start has run.
 */
#include "work/JobEvtBtnSc.h"

#include "core/QuistelGame.h"
#include "engine/Node.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "platform/Log.h"
#include "ui/WindowManager.h"
#include "work/IWorkModel.h"
#include "work/JobEvtWindow.h"

namespace quistel {

void JobEvtBtnSc::FindParts() {
    if (found_) return;
    found_ = true;
    IconImg = GetNode().FindDeep(kIconChild);
    if (IconImg != nullptr) iconRestX_ = IconImg->position.x;
    if (auto* button = GetNode().GetComponent<Button>()) button->AddListener([this] { OpenWindow(); });
}

void JobEvtBtnSc::Start() { FindParts(); }

void JobEvtBtnSc::show(const EventCfgSon& ecs) {
    FindParts();
    ecs_ = ecs;
    if (parked_) {
        parked_ = false;
        GetNode().position = placed_;
        GetNode().SetActive(true);
    }
    if (QuistelGame::Exists())
        if (auto* work = QuistelGame::Interface().GetModel<IWorkModel>()) {
            // Each call to show counts, even one that replaces the event on a button already
            // visible.
            auto& times = work->DailyJobEvtTimes();
            times.SetValue(times.Value() + 1);
        }
    if (IconImg == nullptr) return;
    if (auto* icon = IconImg->GetComponent<Image>()) icon->SetPicture(kIconGroup, ecs_->Event_Icon);
    PopIn();
}

void JobEvtBtnSc::PopIn() {
    auto& tweens = Engine::Get().Service<TweenManager>();
    // An earlier pop-in is stopped before the icon is reset, or it would go on moving it. Shrunk
    // to nothing, the icon stays unseen through the 0.06 s delay, then appears 50 to the right at
    // full size and slides home in 0.8 s.
    tweens.KillOf(*IconImg);
    IconImg->position.x = iconRestX_;
    IconImg->scale = {0, 0};
    Node* icon = IconImg;
    tweens.Sequence(icon)
        .AppendInterval(kPopDelay)
        .AppendCallback([icon, x = iconRestX_] {
            icon->position.x = x + kPopFromRight;
            icon->scale = {1, 1};
        })
        .Append(tweens.MoveX(*icon, iconRestX_, kPopSeconds).SetEase(Ease::OutBack));
}

void JobEvtBtnSc::hide() {
    FindParts();
    ecs_.reset();
    if (IconImg != nullptr) {
        Engine::Get().Service<TweenManager>().KillOf(*IconImg);
        IconImg->position.x = iconRestX_;
    }
    // A second hide stops here; going on would save the parking place in placed_, and the next
    // show would bring the button back off-screen.
    if (parked_) return;
    parked_ = true;
    placed_ = GetNode().position;
    GetNode().SetActive(false);
    GetNode().SetWorldPosition({kParkX, 0});
}

bool JobEvtBtnSc::IsHiding() const { return !ecs_.has_value(); }

const EventCfgSon* JobEvtBtnSc::Event() const { return ecs_ ? &*ecs_ : nullptr; }

void JobEvtBtnSc::OpenWindow() const {
    if (!ecs_) return;
    auto& windows = WindowManager::Instance();
    windows.OpenWindow(WindowType::JobEvtWindow);
    if (auto* window = windows.GetWindow<JobEvtWindow>(WindowType::JobEvtWindow))
        window->InitData(*ecs_);
    else
        Log::Get().warn("事件窗口未能打开: {}", ecs_->Event_ID);
}

}  // namespace quistel
