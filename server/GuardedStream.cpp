#include "server/GuardedStream.h"

#include <netdb.h>
#include <openssl/err.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace quistel {

namespace {

constexpr std::uint32_t kHeadEnd = 0x0D0A0D0A;  // "\r\n\r\n"
// What a connection's buffer starts with, and how much of a body it reads ahead before a
// worker takes the request: the game's largest requests (a late save, some 30 KB) come
// whole, and a connection holds no more than this beyond its head however many are open.
constexpr std::size_t kInitialBuffer = 16 * 1024;
constexpr std::size_t kReadAhead = 64 * 1024;
constexpr std::size_t kKeptBuffer = 64 * 1024;
// What is held of an answer before it goes out.
constexpr std::size_t kHeldBytes = 64 * 1024;

void NumericEndpoint(int fd, bool peer, std::string& host, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    const int got = peer ? getpeername(fd, raw, &length) : getsockname(fd, raw, &length);
    char hostText[NI_MAXHOST];
    char portText[NI_MAXSERV];
    if (got != 0 || getnameinfo(raw, length, hostText, sizeof(hostText), portText, sizeof(portText),
                                NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        host.clear();
        port = -1;
        return;
    }
    host = hostText;
    port = std::atoi(portText);
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool NameIs(std::string_view name, std::string_view expected) {
    return name.size() == expected.size() &&
           strncasecmp(name.data(), expected.data(), name.size()) == 0;
}

// The bytes a request takes from its first byte, judged from its head as far as reading
// ahead goes: all of its body when one length states it, else none, so that a body
// whose framing or size the reading is to refuse, or that the client sends only once it is
// asked to continue, goes to a worker with its head.
std::size_t RequestBytes(std::string_view head, std::size_t headBytes, std::size_t maxBody) {
    std::optional<std::string_view> length;
    std::size_t at = head.find("\r\n");
    while (at != std::string_view::npos && at + 2 < head.size()) {
        const std::size_t next = head.find("\r\n", at + 2);
        const std::string_view line = head.substr(at + 2, next - at - 2);
        at = next;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        if (NameIs(name, "Transfer-Encoding") || NameIs(name, "Expect")) return headBytes;
        if (!NameIs(name, "Content-Length")) continue;
        if (length && *length != value) return headBytes;
        length = value;
    }
    if (!length) return headBytes;
    std::uint64_t stated = 0;
    const auto parsed = std::from_chars(length->data(), length->data() + length->size(), stated);
    if (parsed.ec != std::errc() || parsed.ptr != length->data() + length->size() ||
        stated > maxBody)
        return headBytes;
    return headBytes + static_cast<std::size_t>(stated);
}

}  // namespace

GuardedStream::GuardedStream(int fd, SSL_CTX* tls, const ServerLimits& limits)
    : fd_(fd), limits_(limits), opened_(Clock::now()), idleSince_(opened_) {
    NumericEndpoint(fd_, true, peerHost_, peerPort_);
    NumericEndpoint(fd_, false, localHost_, localPort_);
    if (tls == nullptr) return;
    handshaken_ = false;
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
    if (handshaken_ && !dropped_ && breach_ == Breach::None) SSL_shutdown(ssl_);
    SSL_free(ssl_);
    ERR_clear_error();
}

GuardedStream::Progress GuardedStream::Advance() {
    if (dropped_) return Progress::Ended;
    if (!handshaken_) {
        const int result = SSL_accept(ssl_);
        if (result != 1) {
            const int error = SSL_get_error(ssl_, result);
            ERR_clear_error();
            if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
                return Progress::Waiting;
            dropped_ = true;
            return Progress::Ended;
        }
        handshaken_ = true;
    }
    while (!Complete()) {
        if (!MakeRoom()) return Progress::Ready;
        const ssize_t got = ReadSome(buffer_.data() + end_, buffer_.size() - end_);
        if (got == kNothingYet) return Progress::Waiting;
        // What came before the client closed is still served.
        if (got <= 0) return Buffered() > 0 ? Progress::Ready : Progress::Ended;
        if (!begun_) BeginRequest();
        end_ += static_cast<std::size_t>(got);
    }
    return Progress::Ready;
}

GuardedStream::Clock::time_point GuardedStream::WaitDeadline() const {
    if (!handshaken_) return opened_ + limits_.headerTime;
    if (begun_) return requestStart_ + (headEnd_ ? limits_.requestTime : limits_.headerTime);
    return idleSince_ + limits_.idleTime;
}

void GuardedStream::NextRequest() {
    if (Buffered() > 0) {
        BeginRequest();
        return;
    }
    begun_ = false;
    idleSince_ = Clock::now();
    begin_ = 0;
    end_ = 0;
    // A connection waiting for its next request keeps no more than the buffer a large save
    // needed, so a client that uploads again does not have it made anew each time.
    if (buffer_.size() > kKeptBuffer) std::vector<char>().swap(buffer_);
}

void GuardedStream::BeginRequest() {
    begun_ = true;
    requestStart_ = Clock::now();
    scanned_ = 0;
    headEnd_.reset();
    needed_ = 0;
    writeDeadline_.reset();
    inHead_ = true;
    headBytes_ = 0;
    headLines_ = 0;
    lastFour_ = 0;
    bodyBytes_ = 0;
}

bool GuardedStream::Complete() {
    const std::size_t have = Buffered();
    if (have == 0) return false;
    const std::string_view data(buffer_.data() + begin_, have);
    if (!headEnd_) {
        const std::size_t at = data.find("\r\n\r\n", scanned_ >= 3 ? scanned_ - 3 : 0);
        if (at == std::string_view::npos) {
            scanned_ = have;
            // A head past its limit is for the reading to refuse.
            return have >= limits_.maxHeaderBytes;
        }
        headEnd_ = at + 4;
        needed_ = *headEnd_ > limits_.maxHeaderBytes
                      ? *headEnd_
                      : RequestBytes(data.substr(0, at + 2), *headEnd_, limits_.maxBodyBytes);
    }
    return have >= needed_;
}

bool GuardedStream::MakeRoom() {
    if (end_ < buffer_.size()) return true;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, Buffered());
        end_ -= begin_;
        begin_ = 0;
        return true;
    }
    const std::size_t most = limits_.maxHeaderBytes + kReadAhead;
    if (buffer_.size() >= most) return false;
    buffer_.resize(std::min(most, std::max(kInitialBuffer, 2 * buffer_.size())));
    return true;
}

void GuardedStream::Drop() {
    held_.clear();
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

ssize_t GuardedStream::ReadSome(char* into, std::size_t size) {
    if (ssl_ != nullptr) {
        const int got =
            SSL_read(ssl_, into, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
        if (got > 0) return got;
        const int error = SSL_get_error(ssl_, got);
        ERR_clear_error();
        if (error == SSL_ERROR_ZERO_RETURN) return 0;
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) return kNothingYet;
        return -1;
    }
    for (;;) {
        const ssize_t got = recv(fd_, into, size, 0);
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? kNothingYet : -1;
    }
}

ssize_t GuardedStream::Fill() {
    // What was written goes out before the client is waited for: it may be what it waits
    // for ("100 Continue").
    if (!Flush()) return -1;
    begin_ = 0;
    end_ = 0;
    if (buffer_.size() < kInitialBuffer) buffer_.resize(kInitialBuffer);
    const Clock::time_point deadline = ReadDeadline();
    for (;;) {
        const ssize_t got = ReadSome(buffer_.data(), buffer_.size());
        if (got != kNothingYet) return got;
        // TLS may have to write before it can read on (a key update).
        const short events =
            ssl_ != nullptr && SSL_want_write(ssl_) ? short{POLLOUT} : short{POLLIN};
        if (!WaitFor(events, deadline)) break;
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
    if (held_.size() + size <= kHeldBytes) {
        held_.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    if (!Flush() || !SendAll(ptr, size)) return -1;
    return static_cast<ssize_t>(size);
}

bool GuardedStream::Flush() {
    if (held_.empty()) return !dropped_;
    const bool sent = SendAll(held_.data(), held_.size());
    held_.clear();
    return sent;
}

bool GuardedStream::SendAll(const char* bytes, std::size_t size) {
    if (dropped_) return false;
    const Clock::time_point deadline = WriteDeadline();
    while (size > 0) {
        ssize_t sent = -1;
        if (ssl_ != nullptr) {
            const int written =
                SSL_write(ssl_, bytes, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
            if (written > 0) {
                sent = written;
            } else {
                const int error = SSL_get_error(ssl_, written);
                ERR_clear_error();
                if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return false;
                if (!WaitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) break;
                continue;
            }
        } else {
            sent = send(fd_, bytes, size, MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EINTR) continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
                if (!WaitFor(POLLOUT, deadline)) break;
                continue;
            }
        }
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    if (size == 0) return true;
    breach_ = Breach::TooSlow;
    return false;
}

void GuardedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = peerHost_;
    port = peerPort_;
}

void GuardedStream::get_local_ip_and_port(std::string& ip, int& port) const {
    ip = localHost_;
    port = localPort_;
}

}  // namespace quistel
