#include "work/JobOffLineWindow.h"

namespace quistel {

void JobOffLineWindow::InitData(int money) { money_ = money; }

}  // namespace quistel
