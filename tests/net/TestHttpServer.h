#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quistel::test {

// A small HTTP server on a free loopback port for the client's tests. Each path answers as
// told (status, body, a wait first); the bodies it received are kept.
class TestHttpServer {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        int delayMs = 0;
    };
    using Handler = std::function<Answer(const std::string& body)>;

    TestHttpServer() : TestHttpServer(std::make_unique<httplib::Server>()) {}

    explicit TestHttpServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
        server_->Post(R"(/([\w-]+))",
                      [this](const httplib::Request& request, httplib::Response& response) {
                          const std::string path = request.matches[1];
                          Handler handler;
                          {
                              std::lock_guard lock(mutex_);
                              received_[path].push_back(request.body);
                              auto it = handlers_.find(path);
                              if (it != handlers_.end()) handler = it->second;
                          }
                          Answer answer = handler ? handler(request.body) : Answer{404, {}, 0};
                          if (answer.delayMs > 0) {
                              // Cut short when the server stops, so a slow answer never holds up a
                              // test's end.
                              std::unique_lock lock(mutex_);
                              stopped_.wait_for(lock, std::chrono::milliseconds(answer.delayMs),
                                                [this] { return stopping_; });
                          }
                          ++served_;
                          response.status = answer.status;
                          response.set_content(answer.body, "application/x-protobuf");
                      });
        // Bound means listening: requests wait in the backlog until the loop below runs.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] {
            server_->listen_after_bind();
            loopEnded_ = true;
        });
        // stop() only ends a loop that already runs: one called before the loop starts is lost
        // and the join in the destructor would wait for ever.
        while (!server_->is_running() && !loopEnded_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~TestHttpServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }

    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void On(const std::string& path, Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_[path] = std::move(handler);
    }
    void On(const std::string& path, Answer answer) {
        On(path, [answer](const std::string&) { return answer; });
    }

    std::vector<std::string> Received(const std::string& path) {
        std::lock_guard lock(mutex_);
        return received_[path];
    }
    int Served() const { return served_; }

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    std::map<std::string, std::vector<std::string>> received_;
    std::atomic<int> served_{0};
    std::atomic<bool> loopEnded_{false};
    std::condition_variable stopped_;
    bool stopping_ = false;
};

// A loopback port that nothing listens on: a request there gets no answer at all.
inline int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

}  // namespace quistel::test
