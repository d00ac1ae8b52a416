#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quistel::test {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

RawConnection::RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ =
        fd_ >= 0 && connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) close(fd_);
}

bool RawConnection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        pollfd ready{fd_, POLLOUT, 0};
        if (poll(&ready, 1, 2000) != 1) return false;
        const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void RawConnection::EndSending() {
    shutdown(fd_, SHUT_WR);
}

int RawConnection::Reply::Status() const {
    if (!bytes.starts_with("HTTP/1.1 ") || bytes.size() < 12) return 0;
    return std::stoi(bytes.substr(9, 3));
}

std::size_t RawConnection::Reply::Answers() const {
    std::size_t count = 0;
    for (std::size_t at = bytes.find("HTTP/1.1 "); at != std::string::npos;
         at = bytes.find("HTTP/1.1 ", at + 1))
        ++count;
    return count;
}

RawConnection::Reply RawConnection::Read(milliseconds within, bool untilHead) {
    return ReadUntil(
        [untilHead](const Reply& reply) {
            return untilHead && reply.bytes.find("\r\n\r\n") != std::string::npos;
        },
        within);
}

RawConnection::Reply RawConnection::ReadUntil(const std::function<bool(const Reply&)>& done,
                                              milliseconds within) {
    const auto end = steady_clock::now() + within;
    while (!reply_.closed) {
        if (done(reply_)) break;
        const auto left =
            std::chrono::duration_cast<milliseconds>(end - steady_clock::now()).count();
        if (left <= 0) break;
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left)) != 1) continue;
        char buffer[4096];
        const ssize_t got = recv(fd_, buffer, sizeof(buffer), 0);
        if (got <= 0)
            reply_.closed = true;
        else
            reply_.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return reply_;
}

std::string Head(std::string_view method, std::string_view path, std::string_view headers) {
    return std::string(method) + " " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           std::string(headers) + "\r\n";
}

}  // namespace quistel::test
