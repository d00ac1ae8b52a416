#include "server/ConnectionQueue.h"

namespace quistel {

namespace {

thread_local bool t_turningAway = false;

}  // namespace

ConnectionQueue::ConnectionQueue(std::size_t limit) : limit_(limit), pool_(limit) {}

void ConnectionQueue::enqueue(std::function<void()> task) {
    if (open_.fetch_add(1) >= limit_) {
        open_.fetch_sub(1);
        t_turningAway = true;
        task();
        t_turningAway = false;
        return;
    }
    pool_.enqueue([this, task = std::move(task)] {
        task();
        open_.fetch_sub(1);
    });
}

void ConnectionQueue::shutdown() {
    pool_.shutdown();
}

bool ConnectionQueue::TurningAway() {
    return t_turningAway;
}

}  // namespace quistel
