#include "ui/SaveFailureNoticeSc.h"

#include <string>

#include "save/SaveDataManager.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

void Show(const std::string& notice) {
    if (!notice.empty()) WindowManager::Instance().ShowTips(SaveFailureNoticeSc::kTitle, notice);
}

}  // namespace

void SaveFailureNoticeSc::Start() {
    auto& notice = SaveDataManager::Instance().SaveFailureNotice();
    // A save may have failed before the lobby was up.
    Show(notice.Value());
    listeners_.Add(notice.Register(Show));
}

}  // namespace quistel
