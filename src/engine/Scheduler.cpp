/*
 * Keeps frame tasks and timed tasks in one list and runs them from Tick. The adding methods fill a
 * Task whose period and flags select its kind, and Add gives it an id and ties it to its owner.
 * Cancelling only marks a task; Tick removes marked and orphaned ones at the end, so callbacks may
 * cancel freely.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"

namespace quistel {

namespace {
// Ends the catch-up loop even if callbacks keep adding due tasks. Whatever is left stays due for
// the next tick.
constexpr int kMaxCatchUpRuns = 100000;
// Frame steps add up with rounding: sixty thousand steps of 1/60 s end a hair short of the
// exact sum, and a routine due then must still run.
constexpr double kTimeTolerance = 1e-6;
}

Scheduler::TaskId Scheduler::Add(Task task, Node* owner) {
    task.id = nextId_++;
    task.hasOwner = owner != nullptr;
    // Only a weak reference is kept, so a task does not keep its node alive.
    if (owner != nullptr) task.owner = owner->SharedFromThis();
    task.cancelled = false;
    task.addedInTick = tickCount_;
    tasks_.push_back(std::make_shared<Task>(std::move(task)));
    return tasks_.back()->id;
}

Scheduler::TaskId Scheduler::After(double seconds, std::function<void()> call, Node* owner) {
    return Add(Task{0, now_ + std::max(0.0, seconds), -1, false, false, std::move(call), {}, {}, false, false, 0}, owner);
}

Scheduler::TaskId Scheduler::Every(double period, std::function<void()> call, Node* owner, double firstDelay) {
    // The floor keeps a zero period from staying due forever and a negative one from being taken
    // for a one-shot.
    period = std::max(period, 1e-6);
    double first = firstDelay < 0 ? period : firstDelay;
    return Add(Task{0, now_ + first, period, false, false, std::move(call), {}, {}, false, false, 0}, owner);
}

Scheduler::TaskId Scheduler::NextFrame(std::function<void()> call, Node* owner) {
    return Add(Task{0, now_, -1, true, true, std::move(call), {}, {}, false, false, 0}, owner);
}

Scheduler::TaskId Scheduler::EveryFrame(std::function<void(double)> call, Node* owner) {
    return Add(Task{0, now_, 0, true, false, {}, std::move(call), {}, false, false, 0}, owner);
}

void Scheduler::Cancel(TaskId id) {
    for (auto& t : tasks_)
        if (t->id == id) t->cancelled = true;
}

void Scheduler::CancelOwnedBy(const Node* owner) {
    // Testing hasOwner keeps a null argument from matching tasks that never had an owner.
    for (auto& t : tasks_)
        if (t->hasOwner && t->owner.lock().get() == owner) t->cancelled = true;
}

bool Scheduler::IsPending(TaskId id) const {
    for (auto& t : tasks_)
        if (t->id == id) return !t->cancelled && !OwnerGone(*t);
    return false;
}

std::size_t Scheduler::PendingCount() const {
    std::size_t n = 0;
    for (auto& t : tasks_) n += (!t->cancelled && !OwnerGone(*t)) ? 1 : 0;
    return n;
}

void Scheduler::Clear() { tasks_.clear(); }

bool Scheduler::OwnerGone(const Task& t) {
    // An expired pointer and one never set look alike, so the flag tells them apart.
    if (!t.hasOwner) return false;
    auto owner = t.owner.lock();
    return !owner || owner->IsDestroyed();
}

void Scheduler::Tick(double now, double dt) {
    ++tickCount_;
    now_ = now;
    // Frame tasks first, in the order they were added; tasks added during this tick wait.
    auto snapshot = tasks_;
    // Walks a copy, because a callback may add tasks and reallocate tasks_.
    for (auto& t : snapshot) {
        if (t->cancelled || !t->perFrame || t->addedInTick == tickCount_ || OwnerGone(*t)) continue;
        if (t->nextFrameOnly) {
            // Marked before the call, so the task no longer counts as pending inside its own
            // callback.
            t->cancelled = true;
            if (t->call) t->call();
        } else if (t->frameCall) {
            t->frameCall(dt);
        }
    }
    // Timed tasks in the order they fall due; equal times keep their order of adding.
    for (int guard = 0; guard < kMaxCatchUpRuns; ++guard) {
        std::shared_ptr<Task> next;
        // Searched afresh for each run, since the last callback may have added, cancelled or
        // orphaned tasks. A timed task added with no delay can therefore run in this same tick.
        for (auto& t : tasks_) {
            if (t->cancelled || t->perFrame || t->due > now_ + kTimeTolerance || OwnerGone(*t)) continue;
            if (!next || t->due < next->due || (t->due == next->due && t->id < next->id)) next = t;
        }
        if (!next) break;
        if (next->period < 0) {
            next->cancelled = true;
        } else {
            // Advancing from the due time, not from now, avoids drift and makes up missed runs.
            // With period 1 and due 1, a tick at 3.5 runs it for 1, 2 and 3 and leaves it due at
            // 4.
            next->due += next->period;
        }
        if (next->call) next->call();
    }
    std::erase_if(tasks_, [](const auto& t) { return t->cancelled || OwnerGone(*t); });
}

}  // namespace quistel
