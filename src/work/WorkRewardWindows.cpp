/*
 * Gives the window factory one maker for each of three window types. Registration builds no
 * window; a maker creates a new shared one when it is called.
 */
#include "work/WorkRewardWindows.h"

#include <memory>

#include "ui/WindowFactory.h"
#include "work/HangWindow.h"
#include "work/JobEvtWindow.h"
#include "work/JobOffLineWindow.h"

namespace quistel {

void RegisterWorkRewardWindows() {
    WindowFactory::Register(WindowType::JobEvtWindow, [] { return std::make_shared<JobEvtWindow>(); });
    WindowFactory::Register(WindowType::JobOffLineWindow, [] { return std::make_shared<JobOffLineWindow>(); });
    WindowFactory::Register(WindowType::HangWindow, [] { return std::make_shared<HangWindow>(); });
}

}  // namespace quistel
