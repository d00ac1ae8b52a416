#pragma once

namespace quistel {

// Makes the windows of the work rewards known to the window manager: the job event, the
// income earned while away and quick work.
void RegisterWorkRewardWindows();

}  // namespace quistel
