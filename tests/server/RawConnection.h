#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quistel::test {

// A plain TCP connection to the server on 127.0.0.1, for requests no HTTP library would send.
class RawConnection {
  public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }

    // False once the server has closed the connection (or anything else failed).
    bool Send(std::string_view bytes);
    void EndSending();

    // What the server sent within the time, and whether it closed the connection by then.
    struct Reply {
        std::string bytes;
        bool closed = false;
        // The status of the answer, or 0 when no status line came.
        int Status() const;
        // How many answer heads came.
        std::size_t Answers() const;
    };
    // Reads until the server closes, a whole answer head has come (when untilHead), or
    // the time is up.
    Reply Read(std::chrono::milliseconds within, bool untilHead = true);
    // Reads until done says so, the server closes or the time is up.
    Reply ReadUntil(const std::function<bool(const Reply&)>& done,
                    std::chrono::milliseconds within);

  private:
    int fd_;
    bool connected_ = false;
    Reply reply_;
};

// A request head with the Host header, the given header lines and the blank line.
std::string Head(std::string_view method, std::string_view path, std::string_view headers);

}  // namespace quistel::test
