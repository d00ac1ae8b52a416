#include "work/JobEvtWindow.h"

namespace quistel {

void JobEvtWindow::InitData(const EventCfgSon& ecs) { ecs_ = ecs; }

}  // namespace quistel
