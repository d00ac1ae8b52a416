/*
 * Shares one Pending between the returned call and a timer; whichever comes first runs the
 * callback, and the other finds it done.
 */
#include "house/BoundedAnswer.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "platform/Log.h"

namespace quistel {

namespace {

struct Pending {
    std::function<void()> then;
    std::weak_ptr<Node> owner;
    bool done = false;

    void Run() {
        if (done) return;
        // Marked before the callback runs, so a callback that triggers the answer again does not
        // run twice.
        done = true;
        auto node = owner.lock();
        // Moved out so that whatever the callback captured is released after this run, even while
        // the timer still holds the Pending.
        auto call = std::move(then);
        if (node && !node->IsDestroyed() && call) call();
    }
};

}  // namespace

std::function<void()> BoundedAnswer::Within(double seconds, std::function<void()> then, Node& owner,
                                            std::string whatFor) {
    auto pending = std::make_shared<Pending>();
    pending->then = std::move(then);
    pending->owner = owner.SharedFromThis();
    Engine::Get().GetScheduler().After(
        seconds,
        [pending, seconds, whatFor = std::move(whatFor)] {
            if (pending->done) return;
            Log::Get().warn("{}在{}秒内没有回应，不再等待", whatFor, seconds);
            pending->Run();
        },
        &owner);
    return [pending] { pending->Run(); };
}

}  // namespace quistel
