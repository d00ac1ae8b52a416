#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quistel {

class Node;

// Timed routines on the engine's clock: "after n seconds", "every n seconds", "next frame"
// and "every frame". A task with an owner node ends when that node is destroyed.
class Scheduler {
public:
    using TaskId = std::uint64_t;

    TaskId After(double seconds, std::function<void()> call, Node* owner = nullptr);
    // Waits one period first (or firstDelay when given), then repeats every period.
    TaskId Every(double period, std::function<void()> call, Node* owner = nullptr, double firstDelay = -1);
    TaskId NextFrame(std::function<void()> call, Node* owner = nullptr);
    TaskId EveryFrame(std::function<void(double dt)> call, Node* owner = nullptr);
    void Cancel(TaskId id);
    void CancelOwnedBy(const Node* owner);
    bool IsPending(TaskId id) const;
    std::size_t PendingCount() const;
    void Clear();

    // Runs what is due at `now`: frame tasks once, timed ones in the order they fall due. A
    // repeating task that fell behind runs once per period it missed.
    void Tick(double now, double dt);
    double Now() const { return now_; }

private:
    struct Task {
        TaskId id;
        double due;
        double period;  // < 0: once
        bool perFrame;
        bool nextFrameOnly;
        std::function<void()> call;
        std::function<void(double)> frameCall;
        std::weak_ptr<Node> owner;
        bool hasOwner;
        bool cancelled;
        std::uint64_t addedInTick;
    };
    TaskId Add(Task task, Node* owner);
    static bool OwnerGone(const Task& t);

    std::vector<std::shared_ptr<Task>> tasks_;
    TaskId nextId_ = 1;
    double now_ = 0;
    std::uint64_t tickCount_ = 0;
};

}  // namespace quistel
