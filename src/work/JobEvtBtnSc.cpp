#include "work/JobEvtBtnSc.h"

namespace quistel {

void JobEvtBtnSc::show(const EventCfgSon& ecs) {
    ecs_ = ecs;
    hiding_ = false;
}

void JobEvtBtnSc::hide() {
    ecs_.reset();
    hiding_ = true;
}

bool JobEvtBtnSc::IsHiding() const { return hiding_; }

const EventCfgSon* JobEvtBtnSc::Event() const { return ecs_ ? &*ecs_ : nullptr; }

bool JobEvtBtnSc::OnTap() { return !hiding_; }

}  // namespace quistel
