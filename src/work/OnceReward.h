#pragma once

#include <functional>
#include <memory>

namespace quistel {

// The one reward of an opened window: it is paid at most once, by a tap or by the callback of
// a video, and never once the window has closed. A video reports its reward later (or twice),
// and a second tap can arrive while the window plays its closing.
class OnceReward {
  public:
    // A new opening: a reward can be paid again; a callback of an earlier opening cannot.
    void Arm();
    // The window closed: nothing more is paid for this opening.
    void Drop();
    bool Armed() const;
    // Runs `pay` when the reward is still due; false (and nothing run) otherwise.
    bool Take(const std::function<void()>& pay);
    // What a video runs when it is watched: `pay`, if the reward of this opening is still due.
    std::function<void()> Later(std::function<void()> pay) const;

  private:
    std::shared_ptr<bool> due_;
};

}  // namespace quistel
