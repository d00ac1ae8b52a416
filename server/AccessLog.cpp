/*
 * Collects request lines in memory and lets one thread carry them to the disk. Write appends to
 * buffer_ under mutex_; Flush, on that thread, swaps the whole buffer out under the same lock and
 * writes it with the lock released, so callers never wait for a write to the file. A descriptor of
 * -1 starts no thread, and Write then passes each line straight to the server's log.
 */
#include "server/AccessLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/Log.h"

namespace quistel {

namespace {

// A batch goes out once this much is waiting, else at least this often.
constexpr std::size_t kBatchBytes = 64 * 1024;
constexpr auto kBatchTime = std::chrono::milliseconds(200);
// What may wait for a disk that does not keep up.
constexpr std::size_t kMostWaiting = 8 * 1024 * 1024;

// write may take only part of the bytes, so the rest is tried from where it stopped; a call
// interrupted by a signal is repeated.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        at += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::unique_ptr<AccessLog> AccessLog::Open(const std::string& destination, std::string* error) {
    if (destination.empty()) return std::unique_ptr<AccessLog>(new AccessLog(-1));
    if (destination == "-") return std::unique_ptr<AccessLog>(new AccessLog(STDOUT_FILENO));
    const int fd = ::open(destination.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
    if (fd < 0) {
        if (error != nullptr)
            *error = "cannot open the access log " + destination + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<AccessLog>(new AccessLog(fd));
}

AccessLog::AccessLog(int fd)
    : fd_(fd), ownsFd_(fd > STDERR_FILENO), failures_(3, std::chrono::minutes(1)) {
    if (fd_ >= 0) writer_ = std::thread([this] { Flush(); });
}

// The thread is joined before the descriptor is closed, since its last round still writes what was
// waiting.
AccessLog::~AccessLog() {
    if (writer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        pending_.notify_one();
        writer_.join();
    }
    if (ownsFd_) ::close(fd_);
}

void AccessLog::Write(const std::string& line) {
    if (fd_ < 0) {
        Log::Get().info("{}", line);
        return;
    }
    std::lock_guard lock(mutex_);
    // The 1 is the line break: with 8,388,600 bytes waiting, a line of 7 still fits and one of 8
    // is counted as left out.
    if (buffer_.size() + line.size() + 1 > kMostWaiting) {
        ++leftOut_;
        return;
    }
    buffer_ += line;
    buffer_ += '\n';
    if (buffer_.size() >= kBatchBytes) pending_.notify_one();
}

void AccessLog::Flush() {
    std::string batch;
    std::unique_lock lock(mutex_);
    for (;;) {
        pending_.wait_for(lock, kBatchTime,
                          [this] { return stopping_ || buffer_.size() >= kBatchBytes; });
        // Read under the same lock as the swap, so the round that sees the stop also takes every
        // line added before it.
        const bool last = stopping_;
        batch.swap(buffer_);
        const std::size_t leftOut = leftOut_;
        leftOut_ = 0;
        lock.unlock();
        if (leftOut > 0)
            failures_.Write(spdlog::level::warn, "access log: " + std::to_string(leftOut) +
                                                     " lines left out, the disk did not keep up");
        if (!batch.empty() && !WriteAll(fd_, batch))
            failures_.Write(spdlog::level::err,
                            std::string("access log: writing failed: ") + std::strerror(errno));
        batch.clear();
        if (last) return;
        lock.lock();
    }
}

}  // namespace quistel
