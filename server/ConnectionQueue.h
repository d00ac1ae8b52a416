#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/ServerLimits.h"

namespace quistel {

class GuardedStream;

// The server's open connections and the few workers that serve them. A connection waiting
// for its next request, or for the rest of one, holds no worker: a few idle workers wait
// together on every such connection (epoll, edge-triggered) and take one only when what it
// sent makes a request, so any number of idle keep-alive clients, or clients sending
// slowly, never keep a new one waiting. A connection past its wait (its idle time, or its
// head's or request's time) is taken by a worker too, which closes it or lets the reading
// answer 408.
//
// httplib hands over each accepted connection as a task that gives it to Take; the task runs
// at once on the accepting thread. Shutdown, which httplib calls once it accepts no more,
// closes the idle connections, lets every request under way be read to its end and answered
// (within its time limits), and returns when no connection is left.
class ConnectionQueue : public httplib::TaskQueue {
  public:
    // Serves the request that has come on the stream; last: the answer is the connection's
    // last. False when the connection ends with it.
    using Serve = std::function<bool(GuardedStream& stream, bool last)>;

    ConnectionQueue(const ServerLimits& limits, SSL_CTX* tls, std::size_t requestsPerConnection,
                    Serve serve);
    ~ConnectionQueue() override;
    ConnectionQueue(const ConnectionQueue&) = delete;
    ConnectionQueue& operator=(const ConnectionQueue&) = delete;

    void enqueue(std::function<void()> task) override { task(); }
    void shutdown() override;

    // Takes an accepted socket over (it is closed when its connection ends). False, and the
    // socket still the caller's, when the bound on open connections is reached.
    bool Take(int sock);
    std::size_t OpenConnections() const { return open_.load(); }
    std::size_t BusyWorkers() const { return busy_.load(); }

  private:
    struct Connection;
    struct Slot;

    void Work();
    void Reap();
    // One event of the epoll set: the connection it names, if that is still waiting.
    void Handle(std::uint64_t token);
    // Advances the connection this worker owns, serves what came and parks or closes it.
    void Run(Slot& slot);
    // Waits for more on the connection; false when an event came meanwhile and the caller
    // is to look at it again.
    bool Park(Slot& slot, bool first);
    void Close(Slot& slot);
    // Gives a parked connection past its wait to a worker.
    void HandOver(Slot& slot);

    const ServerLimits limits_;
    SSL_CTX* const tls_;
    const std::size_t requestsPerConnection_;
    const Serve serve_;

    int epoll_ = -1;
    // Wakes every worker to end (level-triggered), and one worker for a handed-over
    // connection.
    int stopEvent_ = -1;
    int handOverEvent_ = -1;

    std::vector<Slot> slots_;
    std::atomic<std::size_t> open_{0};
    std::atomic<std::size_t> busy_{0};
    std::atomic<bool> draining_{false};

    // Guards the free slots, closing and the reaper's look at parked connections (so it
    // never touches a descriptor being closed), and the handed-over ones.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::condition_variable drained_;
    std::vector<std::uint32_t> free_;
    std::deque<std::uint32_t> handedOver_;
    bool stopping_ = false;

    std::mutex idleMutex_;
    std::condition_variable idleChanged_;
    std::size_t waiting_ = 0;
    std::size_t sleeping_ = 0;
    bool workersEnd_ = false;

    std::vector<std::thread> workers_;
    std::thread reaper_;
};

}  // namespace quistel
