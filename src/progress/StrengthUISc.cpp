/*
 * Shows the stamina object's current values in a label and redraws when the stamina view event
 * arrives. The listener is added on enable and removed on disable or destroy, with a flag that
 * keeps the two in balance.
 */
#include "progress/StrengthUISc.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/Node.h"
#include "engine/widgets/Label.h"
#include "progress/StrengthGOSc.h"
#include "progress/TheGameUtils.h"
#include "ui/WindowManager.h"

namespace quistel {

// With 7 of 10, 200 seconds counted and a period of 300, 100 seconds remain, shown as "01:40".
// Minutes are not split into hours: 3700 seconds give "61:40". A counter beyond the period shows
// "00:00".
std::string StrengthUISc::Format(int strength, int cap, int countedSeconds, int period) {
    std::string text = fmt::format("{}\n ", strength);
    if (strength == cap) return text;
    const int remaining = std::max(0, period - countedSeconds);
    return text + fmt::format("{:02d}:{:02d}", remaining / 60, remaining % 60);
}

void StrengthUISc::OnEnable() {
    Node* label = GetNode().FindDeep("TimeTxt");
    timeTxt = label != nullptr ? label->GetComponent<Label>() : nullptr;
    // Before set-up the stamina fields are still 0, so the label waits for the first event
    // instead.
    if (StrengthGOSc::HasInstance() && StrengthGOSc::Instance().haveInited) Refresh();
    if (!listening_) {
        onView_ = EventManager::Callback([this](const EventMsgPtr&) { Refresh(); });
        EventManager::AddListener(Constant::EventName::UpdateStrenView, onView_);
        listening_ = true;
    }
}

void StrengthUISc::OnDisable() { StopListening(); }

void StrengthUISc::OnDestroy() { StopListening(); }

void StrengthUISc::StopListening() {
    if (!listening_) return;
    EventManager::RemoveListener(Constant::EventName::UpdateStrenView, onView_);
    listening_ = false;
}

void StrengthUISc::Refresh() {
    if (timeTxt == nullptr || !StrengthGOSc::HasInstance()) return;
    const auto& s = StrengthGOSc::Instance();
    timeTxt->SetText(Format(s.CurrStrenNum, s.MaxStrenNum, s.StrenCountTime, TheGameUtils::Vitality_Recover_Rate));
}

bool StrengthUISc::OnTap() {
    WindowManager::Instance().OpenWindow(WindowType::WatchAdWindow);
    return true;
}

}  // namespace quistel
