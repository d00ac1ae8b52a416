#include "server/GuardedStream.h"

#include <netdb.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace quistel {

namespace {

constexpr std::uint32_t kHeadEnd = 0x0D0A0D0A;  // "\r\n\r\n"

void NumericEndpoint(int fd, bool peer, std::string& host, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    const int got = peer ? getpeername(fd, raw, &length) : getsockname(fd, raw, &length);
    char hostText[NI_MAXHOST];
    char portText[NI_MAXSERV];
    if (got != 0 || getnameinfo(raw, length, hostText, sizeof(hostText), portText,
                                sizeof(portText), NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        host.clear();
        port = -1;
        return;
    }
    host = hostText;
    port = std::atoi(portText);
}

}  // namespace

GuardedStream::GuardedStream(int fd, SSL_CTX* tls, const ServerLimits& limits)
    : fd_(fd), limits_(limits) {
    if (tls == nullptr) return;
    ssl_ = SSL_new(tls);
    if (ssl_ != nullptr && SSL_set_fd(ssl_, fd) == 1) {
        SSL_set_accept_state(ssl_);
    } else {
        SSL_free(ssl_);
        ssl_ = nullptr;
        dropped_ = true;
    }
}

GuardedStream::~GuardedStream() {
    if (ssl_ == nullptr) return;
    // One try at a clean close; a client that does not read it loses nothing.
    if (!dropped_ && breach_ == Breach::None) SSL_shutdown(ssl_);
    SSL_free(ssl_);
    ERR_clear_error();
}

bool GuardedStream::Handshake() {
    if (dropped_) return false;
    if (ssl_ == nullptr) return true;
    const Clock::time_point deadline = Clock::now() + limits_.headerTime;
    for (;;) {
        const int result = SSL_accept(ssl_);
        if (result == 1) return true;
        const int error = SSL_get_error(ssl_, result);
        ERR_clear_error();
        if (error == SSL_ERROR_WANT_READ && WaitFor(POLLIN, deadline)) continue;
        if (error == SSL_ERROR_WANT_WRITE && WaitFor(POLLOUT, deadline)) continue;
        dropped_ = true;
        return false;
    }
}

bool GuardedStream::AwaitRequest() {
    if (Ending()) return false;
    if (Buffered() > 0 || (ssl_ != nullptr && SSL_pending(ssl_) > 0)) return true;
    return WaitFor(POLLIN, Clock::now() + limits_.idleTime);
}

void GuardedStream::BeginRequest() {
    requestStart_ = Clock::now();
    writeDeadline_.reset();
    inHead_ = true;
    headBytes_ = 0;
    headLines_ = 0;
    lastFour_ = 0;
    bodyBytes_ = 0;
}

void GuardedStream::Drop() {
    dropped_ = true;
    ending_ = true;
    shutdown(fd_, SHUT_RDWR);
}

bool GuardedStream::WaitFor(short events, Clock::time_point deadline) const {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd ready{fd_, events, 0};
        const int result = poll(&ready, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (result > 0) return true;
        if (result < 0 && errno != EINTR) return false;
    }
}

GuardedStream::Clock::time_point GuardedStream::ReadDeadline() const {
    return requestStart_ + (inHead_ ? limits_.headerTime : limits_.requestTime);
}

GuardedStream::Clock::time_point GuardedStream::WriteDeadline() {
    if (!writeDeadline_) writeDeadline_ = Clock::now() + limits_.requestTime;
    return *writeDeadline_;
}

ssize_t GuardedStream::Fill() {
    const Clock::time_point deadline = ReadDeadline();
    for (;;) {
        if (ssl_ != nullptr) {
            const int got = SSL_read(ssl_, buffer_.data(), static_cast<int>(buffer_.size()));
            if (got > 0) return got;
            const int error = SSL_get_error(ssl_, got);
            ERR_clear_error();
            if (error == SSL_ERROR_ZERO_RETURN) return 0;
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return -1;
            if (!WaitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) break;
        } else {
            const ssize_t got = recv(fd_, buffer_.data(), buffer_.size(), 0);
            if (got >= 0) return got;
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
            if (!WaitFor(POLLIN, deadline)) break;
        }
    }
    breach_ = Breach::TooSlow;
    return -1;
}

std::size_t GuardedStream::Admit(std::size_t available) {
    if (!inHead_) {
        if (bodyBytes_ + available > limits_.maxBodyBytes) {
            // What is still allowed goes on; the read after it is the breach.
            available = limits_.maxBodyBytes - bodyBytes_;
            if (available == 0) breach_ = Breach::BodyTooLarge;
        }
        bodyBytes_ += available;
        return available;
    }
    const char* bytes = buffer_.data() + begin_;
    for (std::size_t i = 0; i < available; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const std::uint32_t four = (lastFour_ << 8) | byte;
        const bool endsHead = four == kHeadEnd;
        // The request line is the first line; every further one but the last is a header.
        const bool newLine = byte == '\n' && !endsHead;
        if (headBytes_ == limits_.maxHeaderBytes ||
            (newLine && headLines_ == limits_.maxHeaderCount + 1)) {
            if (i == 0) breach_ = Breach::HeadTooLarge;
            return i;
        }
        ++headBytes_;
        lastFour_ = four;
        if (newLine) ++headLines_;
        if (endsHead) {
            inHead_ = false;
            return i + 1;
        }
    }
    return available;
}

bool GuardedStream::is_readable() const {
    return Buffered() > 0 || (ssl_ != nullptr && SSL_pending(ssl_) > 0) ||
           WaitFor(POLLIN, ReadDeadline());
}

bool GuardedStream::is_writable() const {
    return WaitFor(POLLOUT, writeDeadline_.value_or(Clock::now() + limits_.requestTime));
}

ssize_t GuardedStream::read(char* ptr, std::size_t size) {
    if (breach_ != Breach::None || dropped_) return -1;
    if (Buffered() == 0) {
        begin_ = 0;
        end_ = 0;
        const ssize_t got = Fill();
        if (got <= 0) return got;
        end_ = static_cast<std::size_t>(got);
    }
    const std::size_t admitted = Admit(std::min(size, Buffered()));
    if (admitted == 0) return -1;
    std::memcpy(ptr, buffer_.data() + begin_, admitted);
    begin_ += admitted;
    return static_cast<ssize_t>(admitted);
}

ssize_t GuardedStream::write(const char* ptr, std::size_t size) {
    if (dropped_) return -1;
    const Clock::time_point deadline = WriteDeadline();
    for (;;) {
        if (ssl_ != nullptr) {
            const int sent =
                SSL_write(ssl_, ptr, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
            if (sent > 0) return sent;
            const int error = SSL_get_error(ssl_, sent);
            ERR_clear_error();
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return -1;
            if (!WaitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) break;
        } else {
            const ssize_t sent = send(fd_, ptr, size, MSG_NOSIGNAL);
            if (sent >= 0) return sent;
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
            if (!WaitFor(POLLOUT, deadline)) break;
        }
    }
    breach_ = Breach::TooSlow;
    return -1;
}

void GuardedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    NumericEndpoint(fd_, true, ip, port);
}

void GuardedStream::get_local_ip_and_port(std::string& ip, int& port) const {
    NumericEndpoint(fd_, false, ip, port);
}

}  // namespace quistel
