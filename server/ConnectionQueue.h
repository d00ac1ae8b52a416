#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <functional>

namespace quistel {

// The workers of the server, one for each connection that may be open at once. httplib
// hands over each accepted connection as a task that serves and closes it; the task of a
// connection past the limit runs at once on the accepting thread, with TurningAway() true,
// and is to close it unserved: connections never wait unread behind busy workers.
class ConnectionQueue : public httplib::TaskQueue {
  public:
    explicit ConnectionQueue(std::size_t limit);

    void enqueue(std::function<void()> task) override;
    void shutdown() override;

    // Whether the task running on this thread is one of a connection past the limit.
    static bool TurningAway();

  private:
    const std::size_t limit_;
    std::atomic<std::size_t> open_{0};
    httplib::ThreadPool pool_;
};

}  // namespace quistel
