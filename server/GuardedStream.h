#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "server/ServerLimits.h"

namespace quistel {

// One connection of the server as httplib reads and writes it, held to the limits: a
// request's head may take so many bytes, lines and seconds, its body so many bytes (on the
// wire) and seconds, an answer so many seconds to be written. httplib itself only bounds a
// stated length and the time of each single read, so a client that sends one byte at a
// time, a header line that never ends or a chunked body without end is stopped here. A
// read past a limit fails and the connection ends after the answer.
class GuardedStream : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;

    // Which limit a request went past, for the answer's status.
    enum class Breach { None, HeadTooLarge, BodyTooLarge, TooSlow };

    // fd must be non-blocking; with tls the connection speaks TLS (see Handshake).
    GuardedStream(int fd, SSL_CTX* tls, const ServerLimits& limits);
    ~GuardedStream() override;
    GuardedStream(const GuardedStream&) = delete;
    GuardedStream& operator=(const GuardedStream&) = delete;

    // The TLS handshake, within the head's time; true at once for plain HTTP.
    bool Handshake();
    // Waits, up to the idle time, for the next request to begin. False when none does.
    bool AwaitRequest();
    // The next request begins: its sizes and times count from now.
    void BeginRequest();

    Breach breach() const { return breach_; }
    // No request after the one being answered is read (its body may be left unread).
    void EndAfterAnswer() { ending_ = true; }
    bool Ending() const { return ending_ || breach_ != Breach::None; }
    // Cuts the connection both ways: the request being answered gets no answer.
    void Drop();
    SSL* Ssl() const { return ssl_; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, std::size_t size) override;
    ssize_t write(const char* ptr, std::size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return fd_; }

  private:
    // Waits until the socket is ready for events or the deadline passes.
    bool WaitFor(short events, Clock::time_point deadline) const;
    // Reads more into the buffer: > 0 bytes came, 0 the client closed, < 0 failure.
    ssize_t Fill();
    // How many of the next `available` buffered bytes may be handed on, keeping count of
    // the head (its end, its lines, its size) and the body; 0 after a breach.
    std::size_t Admit(std::size_t available);
    Clock::time_point ReadDeadline() const;
    Clock::time_point WriteDeadline();
    std::size_t Buffered() const { return end_ - begin_; }

    const int fd_;
    SSL* ssl_ = nullptr;
    const ServerLimits& limits_;

    std::array<char, 16 * 1024> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;

    Clock::time_point requestStart_{};
    std::optional<Clock::time_point> writeDeadline_;
    bool inHead_ = true;
    std::size_t headBytes_ = 0;
    std::size_t headLines_ = 0;
    std::uint32_t lastFour_ = 0;
    std::size_t bodyBytes_ = 0;

    Breach breach_ = Breach::None;
    bool ending_ = false;
    bool dropped_ = false;
};

}  // namespace quistel
