#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace quistel {

// Writes to a store that arrive together share one transaction, so they wait for one sync
// of the disk between them instead of one each, and each is acknowledged only once that
// transaction is committed. A committer thread takes every write waiting (up to a bound) as
// one batch; the writes that come while a batch is being committed make the next, which a
// second committer (where the store can commit two at once) takes meanwhile. Write is the
// store's own record of what to write and how it went.
template <class Write>
class GroupCommit {
  public:
    // Writes the batch in one transaction and records each write's outcome in it; committer
    // says which of the threads runs it (0 up to committers - 1), for its own connection.
    using RunBatch = std::function<void(const std::vector<Write*>& batch, std::size_t committer)>;

    explicit GroupCommit(RunBatch run, std::size_t mostPerBatch = 256, std::size_t committers = 1)
        : run_(std::move(run)), most_(mostPerBatch) {
        for (std::size_t i = 0; i < committers; ++i)
            threads_.emplace_back([this, i] { Commit(i); });
    }

    // The writes already handed in are written first.
    ~GroupCommit() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        queued_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Returns once the write's batch is committed (or failed).
    void Submit(Write& write) {
        Entry entry{&write};
        std::unique_lock lock(mutex_);
        waiting_.push_back(&entry);
        if (waiting_.size() == 1) queued_.notify_one();
        entry.written.wait(lock, [&entry] { return entry.done; });
    }

  private:
    // Each waits on a signal of its own: only the writes of a batch are woken when it is
    // committed, not those waiting for the next one.
    struct Entry {
        Write* write;
        bool done = false;
        std::condition_variable written{};
    };

    void Commit(std::size_t committer) {
        std::vector<Entry*> entries;
        std::vector<Write*> batch;
        std::unique_lock lock(mutex_);
        for (;;) {
            queued_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            const std::size_t taken = std::min(most_, waiting_.size());
            entries.assign(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(taken));
            waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(taken));
            // What is left is for another committer.
            if (!waiting_.empty()) queued_.notify_one();
            lock.unlock();
            batch.clear();
            for (Entry* entry : entries) batch.push_back(entry->write);
            run_(batch, committer);
            lock.lock();
            for (Entry* entry : entries) {
                entry->done = true;
                entry->written.notify_one();
            }
        }
    }

    const RunBatch run_;
    const std::size_t most_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::vector<Entry*> waiting_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace quistel
