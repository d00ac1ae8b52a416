/*
 * Keeps each open connection in a slot and moves it between parked, where epoll watches it, and
 * serving, where one worker owns it. Take puts a new socket in a free slot; an event leads a
 * worker through Handle to Run, which reads, serves and then parks or closes. The reaper moves
 * parked slots past their wait to serving and queues them with HandOver. Ownership passes by
 * compare-and-swap on the slot's word, so of several threads wanting a parked slot just one gets
 * it, while mutex_ guards the free and handed-over lists.
 */
#include "server/ConnectionQueue.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/Log.h"
#include "server/GuardedStream.h"

namespace quistel {

namespace {

using Clock = GuardedStream::Clock;

// A slot's word: its generation above, its state below, and whether an event came while it
// was being served.
constexpr std::uint64_t kStateMask = 3;
constexpr std::uint64_t kFree = 0;
constexpr std::uint64_t kParked = 1;
constexpr std::uint64_t kServing = 2;
// A bit beside the state: generation 3, serving, with an event pending reads (3 << 32) | 6.
constexpr std::uint64_t kPending = 4;

// A slot's token has its generation above and its index below, so these two could only be mistaken
// for a slot of generation 4294967295 at one of the two highest indices.
constexpr std::uint64_t kStopToken = ~std::uint64_t{0};
constexpr std::uint64_t kHandOverToken = ~std::uint64_t{0} - 1;

// Workers waiting on the connections at once; the others sleep until none is left waiting.
// Every worker waiting on the one epoll made the kernel's lock on it the bound.
constexpr std::size_t kWaiters = 8;
// How often parked connections are looked at for a wait that is over.
constexpr auto kReapInterval = std::chrono::milliseconds(50);

std::uint64_t Generation(std::uint64_t word) {
    return word >> 32;
}

std::int64_t Ticks(Clock::time_point time) {
    return time.time_since_epoch().count();
}

}  // namespace

struct ConnectionQueue::Connection {
    Connection(int sock, SSL_CTX* tls, const ServerLimits& limits)
        : fd(sock), stream(sock, tls, limits) {}
    const int fd;
    GuardedStream stream;
    std::size_t served = 0;
};

// One place for a connection. The slots live as long as the queue, so an event naming a
// connection already closed finds its slot of a later generation and is let go.
struct ConnectionQueue::Slot {
    std::atomic<std::uint64_t> word{std::uint64_t{1} << 32};
    // Only the thread that moved the slot to serving touches these.
    std::unique_ptr<Connection> connection;
    std::uint32_t index = 0;
    // For the reaper, while parked.
    std::atomic<std::int64_t> deadline{0};
    // Copied here with the deadline by Park, so the reaper can judge a slot without touching its
    // connection, which a worker may be destroying.
    std::atomic<bool> begun{false};

    std::uint64_t Token() const { return (Generation(word.load()) << 32) | index; }
};

ConnectionQueue::ConnectionQueue(const ServerLimits& limits, SSL_CTX* tls,
                                 std::size_t requestsPerConnection, Serve serve)
    : limits_(limits),
      tls_(tls),
      requestsPerConnection_(requestsPerConnection),
      serve_(std::move(serve)),
      epoll_(epoll_create1(EPOLL_CLOEXEC)),
      stopEvent_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      handOverEvent_(eventfd(1, EFD_CLOEXEC | EFD_NONBLOCK)),
      slots_(limits.maxConnections) {
    if (epoll_ < 0 || stopEvent_ < 0 || handOverEvent_ < 0)
        Log::Get().error("server: the connection queue cannot be made ({})", std::strerror(errno));
    free_.reserve(slots_.size());
    // Filled from the highest index down, so that taking from the back gives out slot 0 first.
    for (std::size_t i = slots_.size(); i > 0; --i) {
        slots_[i - 1].index = static_cast<std::uint32_t>(i - 1);
        free_.push_back(static_cast<std::uint32_t>(i - 1));
    }
    // The hand-over event is always readable; it is armed for one worker at a time.
    epoll_event event{};
    event.data.u64 = kHandOverToken;
    // Added with no events, so it is in the set but silent until HandOver arms it. Its counter
    // starts at 1 and is not read, which keeps it readable.
    epoll_ctl(epoll_, EPOLL_CTL_ADD, handOverEvent_, &event);
    for (std::size_t i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { Work(); });
    reaper_ = std::thread([this] { Reap(); });
}

ConnectionQueue::~ConnectionQueue() {
    shutdown();
    for (const int fd : {epoll_, stopEvent_, handOverEvent_})
        if (fd >= 0) close(fd);
}

// The order counts. draining_ makes Take refuse and lets idle connections be closed; the reaper
// and workers must still run then, as they do the closing. Only when no connection is open are the
// reaper and then the workers ended. A second call, as from the destructor after httplib's own,
// finds no workers and returns.
void ConnectionQueue::shutdown() {
    if (workers_.empty()) return;
    draining_ = true;
    {
        std::unique_lock lock(mutex_);
        changed_.notify_all();
        drained_.wait(lock, [this] { return open_.load() == 0; });
        stopping_ = true;
    }
    changed_.notify_all();
    reaper_.join();
    const std::uint64_t one = 1;
    if (::write(stopEvent_, &one, sizeof(one)) != sizeof(one))
        Log::Get().error("server: the workers cannot be told to end ({})", std::strerror(errno));
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kStopToken;
    // Level-triggered and not read by the workers, so it wakes each one that waits on epoll; those
    // asleep on idleChanged_ are woken through workersEnd_ instead.
    epoll_ctl(epoll_, EPOLL_CTL_ADD, stopEvent_, &event);
    {
        std::lock_guard lock(idleMutex_);
        workersEnd_ = true;
    }
    idleChanged_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

bool ConnectionQueue::Take(int sock) {
    std::uint32_t index = 0;
    {
        std::lock_guard lock(mutex_);
        if (free_.empty() || draining_) return false;
        index = free_.back();
        free_.pop_back();
    }
    fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
    // An answer is headers and body in two writes; without this the body waits for the
    // client's delayed acknowledgement.
    int yes = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    Slot& slot = slots_[index];
    slot.connection = std::make_unique<Connection>(sock, tls_, limits_);
    // The generation stays as Close left it. The slot is marked as serving before its socket joins
    // the epoll set, so an event that comes at once only sets the pending bit.
    slot.word = (Generation(slot.word.load()) << 32) | kServing;
    ++open_;
    // What came before it was parked is for a worker to read.
    if (!Park(slot, true)) HandOver(slot);
    return true;
}

void ConnectionQueue::Work() {
    for (;;) {
        {
            std::unique_lock lock(idleMutex_);
            ++sleeping_;
            idleChanged_.wait(lock, [this] { return workersEnd_ || waiting_ < kWaiters; });
            --sleeping_;
            if (workersEnd_) return;
            ++waiting_;
        }
        epoll_event event{};
        const int ready = epoll_wait(epoll_, &event, 1, -1);
        bool wake = false;
        {
            std::lock_guard lock(idleMutex_);
            // A sleeper is woken only when the last waiting worker leaves epoll, not each time one
            // does; a worker done with its connection waits again itself if there is room.
            wake = --waiting_ == 0 && sleeping_ > 0;
        }
        if (wake) idleChanged_.notify_one();
        if (ready < 0 && errno != EINTR) {
            Log::Get().error("server: a worker cannot wait for connections ({})",
                             std::strerror(errno));
            return;
        }
        if (ready <= 0) continue;
        const std::uint64_t token = event.data.u64;
        if (token == kStopToken) return;
        if (token != kHandOverToken) {
            Handle(token);
            continue;
        }
        std::uint32_t index = 0;
        {
            std::lock_guard lock(mutex_);
            if (handedOver_.empty()) continue;
            index = handedOver_.front();
            handedOver_.pop_front();
            // The event is one-shot, so it is armed again while more are queued. With three handed
            // over, the first worker takes one and arms it for the second, and so on; the last
            // leaves it unarmed.
            if (!handedOver_.empty()) {
                epoll_event again{};
                again.events = EPOLLIN | EPOLLONESHOT;
                again.data.u64 = kHandOverToken;
                epoll_ctl(epoll_, EPOLL_CTL_MOD, handOverEvent_, &again);
            }
        }
        Run(slots_[index]);
    }
}

void ConnectionQueue::Handle(std::uint64_t token) {
    Slot& slot = slots_[token & 0xFFFFFFFF];
    const std::uint64_t generation = token >> 32;
    for (;;) {
        std::uint64_t word = slot.word.load();
        // Closing raises the generation, so an event of generation 1 that arrives when the slot is
        // at 2 is dropped here and cannot disturb the new connection.
        if (Generation(word) != generation) return;
        const std::uint64_t state = word & kStateMask;
        if (state == kParked) {
            if (slot.word.compare_exchange_weak(word, (generation << 32) | kServing)) break;
        } else if (state == kServing) {
            // The worker serving it looks again before it parks.
            if ((word & kPending) != 0 || slot.word.compare_exchange_weak(word, word | kPending))
                return;
        } else {
            return;
        }
    }
    Run(slot);
}

// The caller must already have moved the slot to serving. Once Park returns true or Close has run,
// the slot may belong to another thread, so the loop ends without touching it again.
void ConnectionQueue::Run(Slot& slot) {
    ++busy_;
    Connection& connection = *slot.connection;
    GuardedStream& stream = connection.stream;
    for (;;) {
        const GuardedStream::Progress progress = stream.Advance();
        if (progress == GuardedStream::Progress::Ended) {
            Close(slot);
            break;
        }
        if (progress == GuardedStream::Progress::Waiting) {
            const bool over = Clock::now() >= stream.WaitDeadline();
            if (!over && !(draining_ && !stream.Begun())) {
                // False means an event came while this worker was reading, so the stream is
                // advanced again.
                if (Park(slot, false)) break;
                continue;
            }
            // A request begun but not finished in time is served all the same: its reading
            // fails at once and the answer says why.
            if (!stream.Begun()) {
                Close(slot);
                break;
            }
        }
        // With a bound of 100, the hundredth request is served with last set, and the connection
        // closes after it.
        const bool last = ++connection.served >= requestsPerConnection_ || draining_;
        if (!serve_(stream, last) || last) {
            Close(slot);
            break;
        }
        // The loop goes straight back to Advance: bytes of a next request that have already
        // arrived may raise no further edge.
        stream.NextRequest();
    }
    --busy_;
}

bool ConnectionQueue::Park(Slot& slot, bool first) {
    const GuardedStream& stream = slot.connection->stream;
    // Stored before the word turns to parked, so a reaper that sees the slot parked finds the
    // values of this wait.
    slot.deadline = Ticks(stream.WaitDeadline());
    slot.begun = stream.Begun();
    if (first) {
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
        event.data.u64 = slot.Token();
        if (epoll_ctl(epoll_, EPOLL_CTL_ADD, slot.connection->fd, &event) != 0) {
            Log::Get().error("server: a connection cannot be waited on ({})", std::strerror(errno));
            // True here means the caller has nothing left to do, as the connection is already
            // closed.
            Close(slot);
            return true;
        }
    }
    for (;;) {
        std::uint64_t word = slot.word.load();
        if ((word & kPending) != 0) {
            // The slot stays in serving, so the caller still owns it.
            if (slot.word.compare_exchange_weak(word, word & ~kPending)) return false;
        } else if (slot.word.compare_exchange_weak(word, (word & ~kStateMask) | kParked)) {
            return true;
        }
    }
}

void ConnectionQueue::Close(Slot& slot) {
    const int fd = slot.connection->fd;
    slot.connection.reset();
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    // The new generation is set before the index returns to free_; the other way round, Take could
    // fill the slot and have its word overwritten.
    slot.word = (Generation(slot.word.load()) + 1) << 32 | kFree;
    {
        std::lock_guard lock(mutex_);
        free_.push_back(slot.index);
        --open_;
    }
    if (draining_) drained_.notify_all();
}

void ConnectionQueue::HandOver(Slot& slot) {
    std::lock_guard lock(mutex_);
    handedOver_.push_back(slot.index);
    // Only the first entry arms the event; for later ones, the worker that takes an entry does it,
    // under the same mutex_.
    if (handedOver_.size() > 1) return;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.u64 = kHandOverToken;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, handOverEvent_, &event);
}

void ConnectionQueue::Reap() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        changed_.wait_for(lock, kReapInterval);
        if (stopping_) break;
        // Released for the scan, since HandOver locks mutex_ itself.
        lock.unlock();
        const std::int64_t now = Ticks(Clock::now());
        const bool draining = draining_;
        for (Slot& slot : slots_) {
            std::uint64_t word = slot.word.load();
            if ((word & kStateMask) != kParked) continue;
            // While draining, a connection with no request begun is due at once; one with a
            // request under way keeps its deadline.
            const bool due = now >= slot.deadline.load() || (draining && !slot.begun.load());
            // Fails when a worker has taken the slot since the word was read. Taking one too early
            // does no harm, as Run checks the deadline again and parks it.
            if (due && slot.word.compare_exchange_strong(word, (word & ~kStateMask) | kServing))
                HandOver(slot);
        }
        lock.lock();
    }
}

}  // namespace quistel
