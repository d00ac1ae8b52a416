#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace quistel {

// The cut-screen cover: a full-screen panel that slides in from the left, calls back when it
// covers the screen (the next screen is shown behind it), then slides on to the right and
// goes back to the pool.
class CutSrcEffSc : public Component {
  public:
    static constexpr const char* kPoolItem = "ScreenEff";
    // Seconds of each half of the slide.
    static constexpr double ANI_TIME = 0.5;

    // Takes the cover from the pool "MyPool" under "noticestation" and runs it. Without a
    // cover (no template) the callback runs at once, so a window still opens.
    static void Play(std::function<void()> callback);

    void OnEnable() override;
    void Run(std::function<void()> callback);

  private:
    void RecordSize();
    void Finish();

    Vec2 recordedSize_{0, 0};
    std::function<void()> callback_;
};

}  // namespace quistel
