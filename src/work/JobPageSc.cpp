#include "work/JobPageSc.h"

namespace quistel {

JobPageSc::JobPageSc() { Ins = this; }

JobPageSc::~JobPageSc() {
    if (Ins == this) Ins = nullptr;
}

void JobPageSc::Start() {}

void JobPageSc::OnDestroy() {
    if (Ins == this) Ins = nullptr;
}

void JobPageSc::UpdateView() {}

void JobPageSc::ChangeJob() {}

void JobPageSc::initPannel() {}

}  // namespace quistel
