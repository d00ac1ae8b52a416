/*
 * Sends a running server oversized, malformed, slow and surplus requests as exact bytes over raw
 * connections, and checks the status it answers with and whether it closes the connection. Most
 * tests end with an ordinary request, to show that the server still serves others promptly. The
 * fixture starts the server under small limits before each test, and tests that need other limits
 * or TLS change a copy of those options and call StartServer again before they connect. Timing
 * ties the parts together: reads mostly wait longer than the server's own time limits, so that a
 * late 408 or a missing close shows up as a failure.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "RawConnection.h"
#include "ServerTestSupport.h"
#include "net/AccRecCode.h"
#include "net/AuthHelper.h"

namespace quistel::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Frames the body for chunked transfer, with sizes in hexadecimal. "abcde" in chunks of 2 becomes
// pieces of 2, 2 and 1 bytes, as substr shortens the last, and then the closing zero chunk. An
// empty body gives the zero chunk alone. The chunk size must be above zero, or the loop would not
// advance.
std::string Chunked(std::string_view body, std::size_t chunk) {
    std::string framed;
    for (std::size_t at = 0; at < body.size(); at += chunk) {
        const std::string_view part = body.substr(at, chunk);
        char size[32];
        std::snprintf(size, sizeof(size), "%zx\r\n", part.size());
        framed += size;
        framed += part;
        framed += "\r\n";
    }
    return framed + "0\r\n\r\n";
}

std::string Compressed(httplib::detail::compressor&& compressor, std::string_view body) {
    std::string out;
    // The true marks this as the last input, so the compressor finishes its stream. Output may
    // arrive in several pieces, which is why it is appended.
    compressor.compress(body.data(), body.size(), true, [&](const char* data, std::size_t size) {
        out.append(data, size);
        return true;
    });
    return out;
}

// A save-archive upload of `body` compressed, stating its coding and its length on the wire.
std::string EncodedUpload(const char* coding, httplib::detail::compressor&& compressor,
                          std::string_view body) {
    // Compressed before the head is built, since the length must count the bytes on the wire. A
    // megabyte of one repeated letter shrinks far below the body limit, so its stated length alone
    // gives no ground for a refusal.
    const std::string wire = Compressed(std::move(compressor), body);
    return Head("POST", "/save-archive",
                std::string("Content-Encoding: ") + coding +
                    "\r\nContent-Length: " + std::to_string(wire.size()) + "\r\n") +
           wire;
}

class HostileClientTest : public ServerTest {
  protected:
    // Small limits, so that going past them takes little time and memory.
    ServerOptions LimitedOptions() const {
        // The tests are built around these numbers, so change them together. An archive of 60 KiB
        // fits the body limit and one of 1 MiB does not, the head tests go to exactly 20 headers
        // and 4096 bytes, and many reads wait 3 s because that is longer than the 2.5 s of a whole
        // request.
        ServerOptions options = Options();
        options.limits.maxBodyBytes = 64 * 1024;
        options.limits.maxHeaderBytes = 4096;
        options.limits.maxHeaderCount = 20;
        options.limits.headerTime = milliseconds(1500);
        options.limits.requestTime = milliseconds(2500);
        options.limits.idleTime = milliseconds(1000);
        options.limits.maxConnections = 32;
        // Fewer than the slow clients of a test, who must not hold them.
        options.limits.workers = 4;
        return options;
    }
    void SetUp() override {
        ServerTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before a server is started on a fixture that is not ready.
        if (HasFatalFailure()) return;
        StartServer(LimitedOptions());
    }

    quistel::Init InitRequest() const {
        quistel::Init request;
        request.set_ut(kNow);
        // Computed from the same time that is sent in ut, so the two fields agree.
        request.set_magic(AuthHelper::InitMagic(kNow, secrets_));
        return request;
    }

    // An ordinary request answers, and soon.
    void ExpectServedPromptly(milliseconds within) {
        const auto start = steady_clock::now();
        const auto result = Post("init", InitRequest());
        const auto took = steady_clock::now() - start;
        // The result cannot be read if the request failed. The assertion leaves this helper but
        // not the calling test, which goes on to its own cleanup.
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 200);
        EXPECT_LT(took, within);
    }

    int StoredArchiveCode(const Guest& guest) {
        return Call<quistel::Archive>("get-arch-v", AuthFor(guest)).code();
    }

    // An upload of an archive of this many bytes, as one encoded request.
    std::string BigUpload(const Guest& guest, std::size_t bytes) const {
        // The size counts the archive text alone. The other fields come on top, so 60 KiB of text
        // leaves 4 KiB for them under the limit of 64 KiB.
        return SaveRequest(guest, std::string(bytes, 'x'), 5).SerializeAsString();
    }
};

TEST_F(HostileClientTest, ABodyPastTheLimitIsRefusedWhateverItsFramingAndNothingIsStored) {
    const Guest guest = RegisterGuest();
    const std::string big = BigUpload(guest, 1024 * 1024);
    const std::string small = SaveRequest(guest, "{}", 5).SerializeAsString();
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    // Several cases send less than they announce, so their answer must come without the rest. The
    // stated length is followed by no body, and the chunk size 4000, which is 16384 in
    // hexadecimal, by no data. A server that waited would run into its request time instead. The
    // form's length of 61 is exact, so its 415 is not a matter of framing.
    const Case cases[] = {
        {"a stated length past the limit, refused before the body comes",
         Head("POST", "/save-archive", "Content-Length: " + std::to_string(big.size()) + "\r\n"),
         413},
        {"a chunked body", Head("POST", "/save-archive", "Transfer-Encoding: chunked\r\n") +
                               Chunked(big, 16 * 1024),
         413},
        {"a body of no stated length",
         Head("POST", "/save-archive", "Connection: close\r\n") + big, 413},
        {"a body that inflates from gzip", EncodedUpload("gzip", httplib::detail::gzip_compressor(), big),
         415},
        {"a body that inflates from brotli",
         EncodedUpload("br", httplib::detail::brotli_compressor(), big), 415},
        {"even a small body in an encoding",
         EncodedUpload("deflate", httplib::detail::gzip_compressor(), small), 415},
        {"a form, which no operation takes",
         Head("POST", "/init",
              "Content-Type: multipart/form-data; boundary=xx\r\nContent-Length: 61\r\n") +
             "--xx\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--xx--\r\n",
         415},
        {"a chunked body on a method that is not served, refused before the body comes",
         Head("PUT", "/save-archive", "Transfer-Encoding: chunked\r\n") + "4000\r\n", 405},
        {"a chunked body on an unknown path",
         Head("POST", "/upload", "Transfer-Encoding: chunked\r\n") + "4000\r\n", 404},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        RawConnection connection(server_->Port());
        ASSERT_TRUE(connection.Connected());
        // The server may stop reading (and close) before the whole request is sent.
        auto sending = std::async(std::launch::async,
                                  [&] { return connection.Send(test.request); });
        const RawConnection::Reply reply = connection.Read(milliseconds(3000));
        // The sender uses the connection by reference, so it must be done before the connection is
        // destroyed. Its result is ignored, as a send cut short by the refusal is expected.
        sending.wait();
        EXPECT_EQ(reply.Status(), test.status) << reply.bytes.substr(0, 200);
        // What is left of the refused body is not read as the next request.
        EXPECT_TRUE(connection.Read(milliseconds(3000), false).closed);
    }
    // Asked once after all the cases, so one upload stored by mistake in any of them would show,
    // including the small compressed one that is well within the size limit.
    EXPECT_EQ(StoredArchiveCode(guest), static_cast<int>(AccRecCode::LoadEmpty));
    ExpectServedPromptly(milliseconds(1000));
}

TEST_F(HostileClientTest, ABodyWithinTheLimitIsServedInEveryFramingTheGameCouldUse) {
    const Guest guest = RegisterGuest();
    const std::string body = BigUpload(guest, 60 * 1024);
    for (const std::string& request :
         {Head("POST", "/save-archive",
               "Content-Type: application/x-protobuf\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\n") +
              body,
          Head("POST", "/save-archive", "Transfer-Encoding: chunked\r\n") + Chunked(body, 8192)}) {
        RawConnection connection(server_->Port());
        ASSERT_TRUE(connection.Send(request));
        const RawConnection::Reply reply = connection.Read(milliseconds(3000));
        EXPECT_EQ(reply.Status(), 200) << reply.bytes.substr(0, 200);
    }
}

TEST_F(HostileClientTest, AHeadPastItsLimitsIsRefusedWithoutBeingReadToTheEnd) {
    std::string manyHeaders;
    // Forty of these lines come to 550 bytes, far below the 4096 allowed, so the count alone is
    // over its limit.
    for (int i = 0; i < 40; ++i) manyHeaders += "X-Many-" + std::to_string(i) + ": 1\r\n";
    std::string longHeaders;
    // The opposite case: eight headers are within the count of 20, but at 1012 bytes each they
    // make 8096 bytes.
    for (int i = 0; i < 8; ++i) longHeaders += "X-Long-" + std::to_string(i) + ": " +
                                               std::string(1000, 'a') + "\r\n";
    struct Case {
        const char* what;
        std::string request;
        int status;  // 0: the connection is closed without an answer
    };
    // The last two send 2 MiB without ending the line, so a server that looked at its limits only
    // at a line end would go on collecting. The expected answers differ: none for the endless
    // request line, 431 for the endless header.
    const Case cases[] = {
        {"more headers than allowed", Head("POST", "/init", manyHeaders), 431},
        {"headers longer than allowed together", Head("POST", "/init", longHeaders), 431},
        {"a request line that never ends", "POST /" + std::string(2 * 1024 * 1024, 'a'), 0},
        {"a header line that never ends",
         "POST /init HTTP/1.1\r\nX-Endless: " + std::string(2 * 1024 * 1024, 'a'), 431},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        RawConnection connection(server_->Port());
        ASSERT_TRUE(connection.Connected());
        auto sending = std::async(std::launch::async,
                                  [&] { return connection.Send(test.request); });
        const RawConnection::Reply reply = connection.Read(milliseconds(3000), false);
        sending.wait();
        EXPECT_TRUE(reply.closed);
        EXPECT_EQ(reply.Status(), test.status) << reply.bytes.substr(0, 200);
    }
    ExpectServedPromptly(milliseconds(1000));
}

TEST_F(HostileClientTest, AHeadRightAtItsLimitsIsServedAndOneMoreIsNot) {
    const std::string body = InitRequest().SerializeAsString();
    // A POST to /init whose head has `headers` headers (Host and Content-Length among
    // them) and, padded in the last one, exactly `bytes` bytes.
    const auto request = [&](std::size_t headers, std::size_t bytes) {
        std::string extra = "Content-Length: " + std::to_string(body.size()) + "\r\n";
        // Host, Content-Length and the padding header make three, and this loop adds the rest. For
        // 20 headers it runs from 2 to 18, which is 17 more.
        for (std::size_t i = 2; i + 1 < headers; ++i) extra += "X-" + std::to_string(i) + ": 1\r\n";
        // Measures the head with an empty padding value, so that the missing bytes can be filled
        // in exactly. The size asked for must be at least this, or the unsigned subtraction below
        // would wrap to a huge length. The body is not counted.
        const std::size_t unpadded = Head("POST", "/init", extra + "X-Pad: \r\n").size();
        extra += "X-Pad: " + std::string(bytes - unpadded, 'p') + "\r\n";
        return Head("POST", "/init", extra) + body;
    };
    struct Case {
        std::size_t headers;
        std::size_t bytes;
        int status;
    };
    // The first case sits on both limits at once and is served, so both include their end value.
    // The others go past one limit by one and keep the other, which tells the two checks apart.
    for (const Case& test : {Case{20, 4096, 200}, Case{21, 4096, 431}, Case{20, 4097, 431}}) {
        SCOPED_TRACE(std::to_string(test.headers) + " headers, " + std::to_string(test.bytes) +
                     " bytes");
        RawConnection connection(server_->Port());
        ASSERT_TRUE(connection.Send(request(test.headers, test.bytes)));
        EXPECT_EQ(connection.Read(milliseconds(3000)).Status(), test.status);
    }
}

TEST_F(HostileClientTest, SlowClientsAreCutAndDoNotHoldUpOthers) {
    // One byte of the head or of the body now and then: each read is quick, the request
    // never ends.
    struct Slow {
        const char* what;
        std::string start;
        std::string drip;
    };
    // The drips are slow enough that time is the limit they meet. At one line per 100 ms about 15
    // headers arrive within the 1.5 s for a head, below the 20 allowed, and about 25 of the 1000
    // body bytes within 2.5 s. An answer of 431 or 200 would thus mean something else went wrong.
    const Slow kinds[] = {
        {"a head one line at a time", "POST /init HTTP/1.1\r\n", "X-Slow: 1\r\n"},
        {"a body one byte at a time",
         Head("POST", "/init", "Content-Length: 1000\r\n"), "a"},
        {"a connection that sends nothing", "", ""},
    };
    // Three kinds of ten make 30 connections, far more than the 4 workers but below the limit of
    // 32, so the ordinary request beside them is not turned away for their number.
    constexpr int kEach = 10;
    std::vector<std::unique_ptr<RawConnection>> connections;
    // Entry i belongs to connection i. The pointers lead into kinds, which does not change or
    // move.
    std::vector<const Slow*> kindOf;
    for (const Slow& kind : kinds)
        for (int i = 0; i < kEach; ++i) {
            connections.push_back(std::make_unique<RawConnection>(server_->Port()));
            ASSERT_TRUE(connections.back()->Send(kind.start));
            kindOf.push_back(&kind);
        }

    std::atomic<bool> stop{false};
    // Both vectors are complete before this thread starts and are not changed while it runs, so it
    // reads them without a lock. From here to the join the test itself makes no assertion that
    // returns, since destroying a running thread object would end the process.
    std::thread dripper([&] {
        // Fifty rounds of 100 ms last about 5 s, twice the longest time limit, so the clients do
        // not fall silent before they are cut. Sends to connections already cut may fail, and
        // their result is ignored.
        for (int round = 0; round < 50 && !stop; ++round) {
            for (std::size_t i = 0; i < connections.size(); ++i)
                if (!kindOf[i]->drip.empty()) connections[i]->Send(kindOf[i]->drip);
            std::this_thread::sleep_for(milliseconds(100));
        }
    });
    // Gives the slow clients time to take what they can. A request that then had to wait for a
    // slow head to run out of its 1.5 s would need about 1.2 s more, past the 1 s allowed here.
    std::this_thread::sleep_for(milliseconds(300));
    ExpectServedPromptly(milliseconds(1000));

    // Each is cut at its time limit (1.5 s for a head, 2.5 s for a whole request, 1 s for
    // waiting); the reads give up well after.
    for (std::size_t i = 0; i < connections.size(); ++i) {
        SCOPED_TRACE(kindOf[i]->what);
        const RawConnection::Reply reply = connections[i]->Read(milliseconds(4000), false);
        EXPECT_TRUE(reply.closed);
        // The connection that sent nothing made no request to answer, so it just has to be closed.
        if (!kindOf[i]->start.empty()) {
            EXPECT_EQ(reply.Status(), 408) << reply.bytes;
        }
    }
    stop = true;
    dripper.join();
    ExpectServedPromptly(milliseconds(1000));
}

TEST_F(HostileClientTest, ConnectionsPastTheLimitAreTurnedAwayAtOnce) {
    ServerOptions options = LimitedOptions();
    options.limits.maxConnections = 4;
    // Long enough that the four silent connections are not dropped for idling before the fifth has
    // been answered, which would make room for it.
    options.limits.idleTime = milliseconds(10'000);
    StartServer(options);

    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawConnection>(server_->Port()));
        ASSERT_TRUE(held.back()->Connected());
    }
    // Connections are taken in the order they came, so this one is the fifth.
    RawConnection extra(server_->Port());
    const RawConnection::Reply refused = extra.Read(milliseconds(1000), false);
    EXPECT_TRUE(refused.closed);
    EXPECT_EQ(refused.Status(), 503) << refused.bytes;

    // Once they are gone there is room again.
    held.clear();
    bool served = false;
    // The server may notice the closed connections a little later and turn the first attempts
    // away, so up to 20 are made, 50 ms apart.
    for (int attempt = 0; attempt < 20 && !served; ++attempt) {
        const auto result = Post("init", InitRequest());
        served = result && result->status == 200;
        if (!served) std::this_thread::sleep_for(milliseconds(50));
    }
    EXPECT_TRUE(served);
}

TEST_F(HostileClientTest, SlowTlsHandshakesAreCutAndDoNotHoldUpOthers) {
    const CertificateFiles files = WriteSelfSignedCertificate(dir_);
    ServerOptions options = LimitedOptions();
    options.certFile = files.cert.string();
    options.keyFile = files.key.string();
    StartServer(options);

    // The start of a TLS ClientHello, and nothing more.
    const std::string helloStart("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11);
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 30; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(server_->Port()));
        // Half of them stall in the middle of the handshake and half before it. Thirty is again
        // above the number of workers and below the limit on connections.
        ASSERT_TRUE(stalled.back()->Send(i % 2 == 0 ? helloStart : std::string()));
    }
    std::this_thread::sleep_for(milliseconds(300));
    ExpectServedPromptly(milliseconds(1000));
    // Just the close is checked, as without a finished handshake there is no session in which an
    // HTTP answer could be read.
    for (auto& connection : stalled) EXPECT_TRUE(connection->Read(milliseconds(3000), false).closed);
}

TEST_F(HostileClientTest, AStatedLengthNoBodyCanHaveIsRefusedBeforeTheBodyIsAwaited) {
    // Each would be read as some other length, or wait for a body that never comes.
    struct Case {
        const char* what;
        std::string lengths;
        int status;
    };
    // The three bytes "abc" follow each head, so a lenient reading would find a whole body: "3abc"
    // taken as 3, or the first of two lengths taken alone. The second length, 70000, is past the
    // limit of 65536, so which one is believed would matter. The twenty nines exceed the largest
    // 64-bit value, about 1.8 times ten to the 19th.
    const Case cases[] = {
        {"a length no 64-bit number holds", "Content-Length: 99999999999999999999\r\n", 413},
        {"a negative length", "Content-Length: -1\r\n", 400},
        {"a length with more after the number", "Content-Length: 3abc\r\n", 400},
        {"two lengths that differ", "Content-Length: 3\r\nContent-Length: 70000\r\n", 400},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        RawConnection connection(server_->Port());
        ASSERT_TRUE(connection.Send(Head("POST", "/init", test.lengths) + "abc"));
        // Well within the time a request may take (2.5 s), so a 408 would show.
        const RawConnection::Reply reply = connection.Read(milliseconds(3000));
        EXPECT_EQ(reply.Status(), test.status) << reply.bytes.substr(0, 200);
        EXPECT_TRUE(connection.Read(milliseconds(3000), false).closed);
    }
    ExpectServedPromptly(milliseconds(1000));
}

TEST_F(HostileClientTest, WhatFollowsARequestThatCannotBeReadIsNotTakenForTheNextRequest) {
    const std::string body = InitRequest().SerializeAsString();
    // A request the server would answer with 200 by itself, so it betrays a server that carries on
    // reading after the bad one.
    const std::string good =
        Head("POST", "/init", "Content-Length: " + std::to_string(body.size()) + "\r\n") + body;
    const std::pair<const char*, std::string> cases[] = {
        {"a request line that is not one", "GARBAGE\r\nX-A: 1\r\n\r\n"},
        {"a method httplib does not know", Head("BREW", "/init", "")},
        {"a method no handler takes", Head("TRACE", "/init", "")},
        {"a chunk size that is not a number",
         Head("POST", "/init", "Transfer-Encoding: chunked\r\n") + "zz\r\n\r\n"},
    };
    for (const auto& [what, unreadable] : cases) {
        SCOPED_TRACE(what);
        RawConnection connection(server_->Port());
        // Both go out in one send, so the good request can already be waiting when the bad one is
        // refused.
        ASSERT_TRUE(connection.Send(unreadable + good));
        const RawConnection::Reply reply = connection.Read(milliseconds(3000), false);
        EXPECT_TRUE(reply.closed);
        EXPECT_EQ(reply.Status(), 400) << reply.bytes.substr(0, 200);
        // The search starts at 1 to pass over the status line of the first answer. An empty reply
        // also finds nothing here, but the status check above catches it.
        EXPECT_EQ(reply.bytes.find("HTTP/1.1 ", 1), std::string::npos)
            << "a second answer: " << reply.bytes.substr(0, 400);
    }
}

TEST_F(HostileClientTest, ARequestWaitingToSendItsBodyHearsARefusalInsteadOfContinue) {
    const struct {
        const char* what;
        std::string headers;
        int status;
    } refused[] = {
        {"a stated length past the limit", "Content-Length: 1000000\r\n", 413},
        {"a body in a content coding", "Content-Encoding: gzip\r\nContent-Length: 100\r\n", 415},
    };
    for (const auto& test : refused) {
        SCOPED_TRACE(test.what);
        RawConnection connection(server_->Port());
        // The body is held back, as a client does that waits to be told to continue. The refusal
        // must therefore come from the head alone.
        ASSERT_TRUE(connection.Send(
            Head("POST", "/save-archive", "Expect: 100-continue\r\n" + test.headers)));
        const RawConnection::Reply reply = connection.Read(milliseconds(3000), false);
        EXPECT_TRUE(reply.closed);
        EXPECT_EQ(reply.Status(), test.status) << reply.bytes.substr(0, 200);
    }

    // A body the server takes is asked for, and served.
    const std::string body = InitRequest().SerializeAsString();
    RawConnection connection(server_->Port());
    // Asks for a close after the answer, so the last read has an end to wait for besides its
    // timeout.
    ASSERT_TRUE(connection.Send(Head("POST", "/init",
                                     "Expect: 100-continue\r\nConnection: close\r\n"
                                     "Content-Length: " +
                                         std::to_string(body.size()) + "\r\n")));
    const RawConnection::Reply interim = connection.Read(milliseconds(3000));
    // The body may follow only once it has been asked for, so the test stops here if another
    // answer came.
    ASSERT_EQ(interim.Status(), 100) << interim.bytes;
    ASSERT_TRUE(connection.Send(body));
    const RawConnection::Reply reply = connection.Read(milliseconds(3000), false);
    // Looks for the final status line anywhere in what was read, so it need not be the first thing
    // there.
    EXPECT_NE(reply.bytes.find("HTTP/1.1 200 "), std::string::npos) << reply.bytes.substr(0, 200);
}

// The descriptors this process has open.
std::size_t OpenDescriptors() {
    std::size_t count = 0;
    std::error_code ec;
    // An error ends the loop and leaves the count reached so far. The iterator's own descriptor is
    // in the list too, but as it is counted in each call it cancels out when two counts are
    // compared.
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}

TEST_F(HostileClientTest, RefusedConnectionsLeaveNoDescriptorOpen) {
    ServerOptions options = LimitedOptions();
    options.limits.maxConnections = 2;
    options.limits.idleTime = milliseconds(10'000);
    StartServer(options);
    const std::string body = InitRequest().SerializeAsString();
    const std::string good =
        Head("POST", "/init", "Content-Length: " + std::to_string(body.size()) + "\r\n") + body;
    // A connection that has been served and stays open, so it holds one of the workers.
    const auto hold = [&]() -> std::unique_ptr<RawConnection> {
        // Connections from before may still count against the limit of 2, so a refusal is tried
        // again for a while, 20 ms apart. Being connected proves nothing, as one turned away
        // connects too. A 200 shows that this one was let in.
        for (int attempt = 0; attempt < 100; ++attempt) {
            auto connection = std::make_unique<RawConnection>(server_->Port());
            if (connection->Send(good) && connection->Read(milliseconds(2000)).Status() == 200)
                return connection;
            std::this_thread::sleep_for(milliseconds(20));
        }
        return nullptr;
    };
    std::string manyHeaders;
    for (int i = 0; i < 40; ++i) manyHeaders += "X-Many-" + std::to_string(i) + ": 1\r\n";
    // They end at different stages: in the head, on the stated length, on the coding with a body
    // already sent, on the method, and with the client gone. Each may take another path to closing
    // the connection.
    const std::string refusals[] = {
        Head("POST", "/init", manyHeaders),
        Head("POST", "/save-archive", "Content-Length: 1000000\r\n"),
        Head("POST", "/init", "Content-Encoding: br\r\nContent-Length: 5\r\n") + "abcde",
        Head("GET", "/init", ""),
        "POST /init HTTP/1.1\r\nHost:",  // the client goes away in the middle of the head
    };
    // Counted with the server running but before the test opens a connection, so what is open now
    // belongs to neither side of the connections below.
    const std::size_t before = OpenDescriptors();
    for (int round = 0; round < 10; ++round) {
        for (const std::string& request : refusals) {
            RawConnection connection(server_->Port());
            ASSERT_TRUE(connection.Send(request));
            // The two that end in "abcde" and "Host:" are not read, so the client drops them at
            // once. The answers are not checked here, as the pair held in the round before may
            // still fill the limit and bring a 503.
            if (request.ends_with("\r\n")) connection.Read(milliseconds(3000), false);
        }
        // Past the bound on connections.
        const auto first = hold();
        const auto second = hold();
        // With both places taken, the five that follow must be refused. The pair is released at
        // the end of the round, which frees the places for the next.
        ASSERT_TRUE(first && second);
        for (int extra = 0; extra < 5; ++extra) {
            RawConnection turnedAway(server_->Port());
            EXPECT_EQ(turnedAway.Read(milliseconds(3000), false).Status(), 503);
        }
    }
    // The server closes its side as each connection ends; allow it a moment to get there.
    std::size_t after = OpenDescriptors();
    // Waits up to about 5 s and stops as soon as the count is back. Ten rounds with ten short
    // connections each make even one descriptor lost per round stand out.
    for (int wait = 0; wait < 100 && after > before; ++wait) {
        std::this_thread::sleep_for(milliseconds(50));
        after = OpenDescriptors();
    }
    // Fewer than before is fine, since something open at the first count may have closed since.
    EXPECT_LE(after, before);
    ExpectServedPromptly(milliseconds(1000));
}

}  // namespace
}  // namespace quistel::test
