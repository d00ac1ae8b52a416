#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/ThrottledLog.h"

namespace quistel {

// One line for each request the server answered, in logfmt ("key=value" pairs), with what
// the request was and how it went but never what it carried: no password, digest, token,
// archive or identity number is ever given to it. Its lines go to the server's log, or to
// standard output or a file, written out a batch at a time by a thread of its own so a busy
// server never waits for the disk; if the disk falls far behind, lines are left out and
// counted rather than held without bound. Thread-safe.
class AccessLog {
  public:
    // destination: "" for the server's log, "-" for standard output, else a file that is
    // appended to (made readable by its owner and group only). Null, with the reason in
    // error, when the file cannot be opened.
    static std::unique_ptr<AccessLog> Open(const std::string& destination, std::string* error);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    // One line, without its line break.
    void Write(const std::string& line);

  private:
    explicit AccessLog(int fd);
    void Flush();

    // -1: the server's log.
    const int fd_;
    const bool ownsFd_;
    std::mutex mutex_;
    std::condition_variable pending_;
    std::string buffer_;
    std::size_t leftOut_ = 0;
    bool stopping_ = false;
    ThrottledLog failures_;
    std::thread writer_;
};

}  // namespace quistel
