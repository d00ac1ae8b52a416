#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/ServerLimits.h"

namespace quistel {

// One connection of the server as httplib reads and writes it, held to the limits: a
// request's head may take so many bytes, lines and seconds, its body so many bytes (on the
// wire) and seconds, an answer so many seconds to be written. httplib itself only bounds a
// stated length and the time of each single read, so a client that sends one byte at a
// time, a header line that never ends or a chunked body without end is stopped here. A
// read past a limit fails and the connection ends after the answer.
//
// Between requests the connection is advanced without waiting (Advance): the handshake and
// what has come of the next request are taken as they arrive, so a worker is given the
// connection only once a whole request is there (or as much of it as is read ahead).
class GuardedStream : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;

    // Which limit a request went past, for the answer's status.
    enum class Breach { None, HeadTooLarge, BodyTooLarge, TooSlow };
    // Waiting: more must come first. Ready: a request is there to be served (whole, or as
    // much as is read ahead, or one the reading will refuse). Ended: nothing more will come.
    enum class Progress { Waiting, Ready, Ended };

    // fd must be non-blocking; with tls the connection speaks TLS and begins with its
    // handshake.
    GuardedStream(int fd, SSL_CTX* tls, const ServerLimits& limits);
    ~GuardedStream() override;
    GuardedStream(const GuardedStream&) = delete;
    GuardedStream& operator=(const GuardedStream&) = delete;

    // The handshake and the next request as far as they have come, without waiting.
    Progress Advance();
    // When the wait for what the client owes is over: the end of the handshake (the head's
    // time), the rest of a request begun (its head's or whole time) or, between requests, the
    // idle time.
    Clock::time_point WaitDeadline() const;
    // Whether bytes of a request have come that are not yet served.
    bool Begun() const { return begun_; }
    // A request was served; what follows it (if anything came yet) is the next one.
    void NextRequest();

    Breach breach() const { return breach_; }
    // No request after the one being answered is read (its body may be left unread).
    void EndAfterAnswer() { ending_ = true; }
    bool Ending() const { return ending_ || breach_ != Breach::None; }
    // Cuts the connection both ways: the request being answered gets no answer.
    void Drop();
    // Sends what was written and is still held: an answer goes out in one piece (headers
    // and body), and the client is woken once for it. False when it cannot be sent in time.
    bool Flush();
    SSL* Ssl() const { return ssl_; }
    // When the first byte of the request being served came.
    Clock::time_point RequestStart() const { return requestStart_; }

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
    // What has come, without waiting: > 0 bytes, 0 the client closed, -1 failure,
    // kNothingYet when nothing is there.
    ssize_t ReadSome(char* into, std::size_t size);
    // Reads more into the empty buffer, waiting up to the read deadline: > 0 bytes came, 0
    // the client closed, < 0 failure.
    ssize_t Fill();
    // Room for more of the request read ahead; false when it may take no more.
    bool MakeRoom();
    // Whether the buffer holds all the worker needs to be given the request.
    bool Complete();
    void BeginRequest();
    // How many of the next `available` buffered bytes may be handed on, keeping count of
    // the head (its end, its lines, its size) and the body; 0 after a breach.
    std::size_t Admit(std::size_t available);
    Clock::time_point ReadDeadline() const;
    Clock::time_point WriteDeadline();
    // Sends all of it within the write deadline.
    bool SendAll(const char* bytes, std::size_t size);
    std::size_t Buffered() const { return end_ - begin_; }

    static constexpr ssize_t kNothingYet = -2;

    const int fd_;
    SSL* ssl_ = nullptr;
    const ServerLimits& limits_;
    const Clock::time_point opened_;
    bool handshaken_ = true;

    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;

    bool begun_ = false;
    Clock::time_point idleSince_{};
    Clock::time_point requestStart_{};
    // What is known of the request read ahead: where its head ends (past the blank line) and
    // how many bytes it takes with its body, counted from its first byte.
    std::size_t scanned_ = 0;
    std::optional<std::size_t> headEnd_;
    std::size_t needed_ = 0;

    std::optional<Clock::time_point> writeDeadline_;
    std::string held_;
    // Asked of the socket once; httplib asks for each request.
    std::string peerHost_;
    std::string localHost_;
    int peerPort_ = -1;
    int localPort_ = -1;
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
