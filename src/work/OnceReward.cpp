/*
 * Each opening has its own shared flag, which Take and the callbacks from Later both clear, so
 * whichever runs first pays.
 */
#include "work/OnceReward.h"

namespace quistel {

void OnceReward::Arm() {
    Drop();
    due_ = std::make_shared<bool>(true);
}

void OnceReward::Drop() {
    if (due_) *due_ = false;
    due_.reset();
}

bool OnceReward::Armed() const { return due_ && *due_; }

bool OnceReward::Take(const std::function<void()>& pay) {
    if (!Armed()) return false;
    *due_ = false;
    // The flag is already false here, so a pay that calls Take again gets false.
    pay();
    return true;
}

std::function<void()> OnceReward::Later(std::function<void()> pay) const {
    std::weak_ptr<bool> due = due_;
    return [due, pay = std::move(pay)] {
        auto live = due.lock();
        if (!live || !*live) return;
        *live = false;
        pay();
    };
}

}  // namespace quistel
