/*
 * Drives GroupCommit from several threads at once and checks how it gathers their writes into
 * batches. The commit callback of a test records what it was handed under a mutex and marks the
 * writes of the batch as written, while the submitting threads look at their own flag once Submit
 * has returned. Two tests hold the first batch inside the callback until the test sets release, so
 * that later submits meet a commit still in progress. The recorded vectors are read without the
 * mutex once the submitting threads have been joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/GroupCommit.h"

namespace quistel::test {
namespace {

// The flag is a plain bool, set in the callback and read by the submitter after Submit returns, so
// the tests rely on Submit to order the two.
struct Write {
    bool written = false;
};

TEST(GroupCommitTest, WritesThatComeWhileABatchCommitsShareTheNextAndReturnOnlyOnceWritten) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::size_t> batches;
    bool release = false;
    GroupCommit<Write> commits([&](const std::vector<Write*>& batch, std::size_t) {
        // The wait below gives this lock up, so the test can still look at batches and set release
        // while the first batch is held.
        std::unique_lock lock(mutex);
        batches.push_back(batch.size());
        changed.notify_all();
        // The first batch stands for a slow sync of the disk.
        if (batches.size() == 1) changed.wait(lock, [&] { return release; });
        for (Write* write : batch) write->written = true;
    });

    std::atomic<int> returned{0};
    std::atomic<int> unwritten{0};
    const auto submit = [&] {
        // Lives on the submitter's stack while the callback holds a pointer to it, so it must stay
        // alive until Submit returns.
        Write write;
        commits.Submit(write);
        if (!write.written) ++unwritten;
        ++returned;
    };
    std::vector<std::thread> threads;
    threads.emplace_back(submit);
    {
        // No other thread has been started yet, so the first batch holds exactly one write.
        // Without this wait some of the eight could join it, and the later batches would not add
        // up to 8.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !batches.empty(); });
    }
    constexpr int kMore = 8;
    for (int i = 0; i < kMore; ++i) threads.emplace_back(submit);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(returned.load(), 0) << "no write returns before its batch is written";
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(unwritten.load(), 0);
    ASSERT_GE(batches.size(), 2u);
    std::size_t later = 0;
    // Sizes of {1, 8} or {1, 5, 3} pass. Nine batches of one write would also add up to 8 here,
    // but fail the next check, as 8 later batches are not fewer than 8 writes.
    for (std::size_t i = 1; i < batches.size(); ++i) later += batches[i];
    EXPECT_EQ(later, static_cast<std::size_t>(kMore));
    EXPECT_LT(batches.size() - 1, static_cast<std::size_t>(kMore))
        << "the writes that waited together were written together";
}

TEST(GroupCommitTest, ASecondCommitterTakesTheNextBatchWhileTheFirstWaits) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::size_t> committers;
    bool release = false;
    GroupCommit<Write> commits(
        [&](const std::vector<Write*>& batch, std::size_t committer) {
            std::unique_lock lock(mutex);
            committers.push_back(committer);
            changed.notify_all();
            // The first batch waits until the second has been taken.
            if (committers.size() == 1) changed.wait(lock, [&] { return release; });
            for (Write* write : batch) write->written = true;
        },
        256, 2);
    std::thread first([&] {
        Write write;
        commits.Submit(write);
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return committers.size() == 1; });
    }
    std::thread second([&] {
        Write write;
        commits.Submit(write);
        EXPECT_TRUE(write.written);
    });
    {
        std::unique_lock lock(mutex);
        // The wait has an end and the check does not return, so a failure still reaches release
        // and the joins instead of hanging or destroying a thread that can be joined.
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] {
            return committers.size() == 2;
        })) << "the second write waited for the first batch";
        release = true;
    }
    changed.notify_all();
    first.join();
    second.join();
    ASSERT_EQ(committers.size(), 2u);
    EXPECT_NE(committers[0], committers[1]);
}

TEST(GroupCommitTest, ABatchIsBoundedAndEveryWriteHandedInIsWritten) {
    std::mutex mutex;
    std::vector<std::size_t> batches;
    std::atomic<int> written{0};
    auto commits = std::make_unique<GroupCommit<Write>>(
        [&](const std::vector<Write*>& batch, std::size_t) {
            {
                std::lock_guard lock(mutex);
                batches.push_back(batch.size());
            }
            // Keeps a commit busy while the 20 threads submit, so that more than three writes can
            // pile up and the bound has something to cut.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (Write* write : batch) write->written = true;
            written += static_cast<int>(batch.size());
        },
        3);
    std::vector<std::thread> threads;
    for (int i = 0; i < 20; ++i)
        threads.emplace_back([&] {
            Write write;
            commits->Submit(write);
            EXPECT_TRUE(write.written);
        });
    for (auto& thread : threads) thread.join();
    commits.reset();
    EXPECT_EQ(written.load(), 20);
    for (const std::size_t size : batches) EXPECT_LE(size, 3u);
}

}  // namespace
}  // namespace quistel::test
