#pragma once

#include "ui/BaseWindow.h"

namespace quistel {

class JobPageSc;

// The job window: the page of career cards, "BackButton" to leave with the job unchanged and
// "ConfirmBtn" to take up the job of the chosen card first.
class JobWindows : public BaseWindow {
  public:
    static void Register();

    void RegisterUIEvent() override;

    // The page of the open window, or nullptr.
    JobPageSc* Page() const;

  private:
    void Back();
    void Confirm();
};

}  // namespace quistel
