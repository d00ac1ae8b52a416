/*
 * Sends each request on its own thread and brings the outcome back to the main thread. SendHttpReq
 * encodes the message, builds a client and starts a worker; the worker performs the POST, wraps
 * the outcome in a Delivery and posts it to the engine, where Run picks the callback. Core is
 * shared by controller, workers and deliveries, so a delivery still queued after the controller
 * has gone finds valid memory and a cleared alive flag. Finished threads are joined by Reap, which
 * runs at each send, during WaitIdle and at destruction.
 */
#include "net/HTTPController.h"

#include <google/protobuf/message_lite.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "net/NetUtilsEx.h"
#include "net/ServerEndpoint.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"

namespace quistel {

namespace {

std::unique_ptr<HTTPController>& Slot() {
    // The logger and the engine's post box are made first, so that at the end of the run
    // they are destroyed after the controller and its threads.
    static std::unique_ptr<HTTPController> controller = [] {
        Log::Get();
        Engine::Post({});
        return std::unique_ptr<HTTPController>();
    }();
    return controller;
}

// What came back from one request, as the worker saw it.
struct Outcome {
    bool responded = false;
    int status = 0;
    std::string body;
    std::string error;
};

// One request. The callbacks stay here and are only called and released on the main
// thread: the controller's list keeps the call alive until its thread has been joined.
struct Call {
    std::string path;
    std::string body;
    HTTPController::Callback cb;
    HTTPController::FailCallback onFail;
    // Set in place of client when there is no server address. Such a call still goes through a
    // worker, so the caller sees its failure arrive later like any other.
    std::optional<Outcome> refused;

    // Guards stopped and the hand-over of client between the worker and Stop.
    std::mutex mutex;
    std::unique_ptr<httplib::Client> client;
    bool stopped = false;
    std::atomic<bool> finished{false};

    Outcome Perform() {
        if (refused) return *refused;
        httplib::Client* http = nullptr;
        {
            // Held only to read the flag and the pointer. If the POST ran under this lock, Stop
            // would have to wait for the request it is meant to cut short.
            std::lock_guard lock(mutex);
            if (stopped) return {false, 0, {}, "请求已取消"};
            http = client.get();
        }
        auto result = http->Post(("/" + path).c_str(), body, "application/x-protobuf");
        if (!result) return {false, 0, {}, httplib::to_string(result.error())};
        return {true, result->status, result->body, {}};
    }

    void Stop() {
        std::lock_guard lock(mutex);
        stopped = true;
        if (client) client->stop();
    }
};

// A limit of zero or less falls back to the default: a connect setting of 0 gives 5 seconds, a
// read setting of -1 gives 10. Writing shares the read limit.
std::unique_ptr<httplib::Client> MakeClient(const ServerEndpoint::Address& address) {
    const auto& settings = AppEnvironment::Get().settings;
    const auto connectSeconds =
        static_cast<time_t>(settings.GetInt("/server/connectTimeoutSeconds", 5));
    const auto readSeconds = static_cast<time_t>(settings.GetInt("/server/readTimeoutSeconds", 10));
    auto client = std::make_unique<httplib::Client>(address.Url());
    client->set_connection_timeout(connectSeconds > 0 ? connectSeconds : 5, 0);
    client->set_read_timeout(readSeconds > 0 ? readSeconds : 10, 0);
    client->set_write_timeout(readSeconds > 0 ? readSeconds : 10, 0);
    // A redirect therefore arrives as its own 3xx status, which Deliver reports as a failure like
    // any status other than 200.
    client->set_follow_location(false);
    // A request is one small write and one answer: send it at once.
    client->set_tcp_nodelay(true);
    if (address.scheme == "https") {
        client->enable_server_certificate_verification(true);
        client->set_ca_cert_path(address.caFile.c_str());
    }
    return client;
}

}  // namespace

struct HTTPController::Core {
    std::atomic<bool> alive{true};
    std::atomic<int> inFlight{0};
    std::mutex mutex;
    std::vector<std::pair<std::thread, std::shared_ptr<Call>>> workers;
};

namespace {

// Carries a finished request to the main thread. If the engine drops it unrun (a reset),
// the request still stops counting as in flight.
class Delivery {
  public:
    Delivery(std::shared_ptr<HTTPController::Core> core, std::shared_ptr<Call> call,
             Outcome outcome)
        : core_(std::move(core)), call_(std::move(call)), outcome_(std::move(outcome)) {}
    // Runs when the last copy of the posted function is destroyed. Without the decrement a dropped
    // delivery would keep InFlight above zero, and WaitIdle would run to its deadline.
    ~Delivery() {
        if (!ran_) core_->inFlight.fetch_sub(1);
    }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    void Run() {
        if (ran_) return;
        ran_ = true;
        if (core_->alive) Deliver();
        // Counted down only after the callback, so a request started inside it is already
        // included: the count goes 1, 2, 1 and does not touch 0 in between.
        core_->inFlight.fetch_sub(1);
    }

  private:
    void Deliver() {
        const std::string where = "/" + call_->path;
        // An exception from a callback is logged here and does not reach the engine's queue. When
        // cb throws, onFail is not called as well.
        try {
            if (!outcome_.responded) {
                Log::Get().error("{}:: response is null", where);
                Log::Get().error("{} 请求失败: {}", where, outcome_.error);
                if (call_->onFail) call_->onFail(HttpFailure{0, outcome_.error});
                return;
            }
            Log::Get().info("{0} : {1}", where, outcome_.status);
            if (outcome_.status != 200) {
                Log::Get().error("response.StatusCode{0}", outcome_.status);
                if (call_->onFail)
                    call_->onFail(
                        HttpFailure{outcome_.status, "status " + std::to_string(outcome_.status)});
                return;
            }
            if (call_->cb) call_->cb(outcome_.body);
        } catch (const std::exception& e) {
            Log::Get().error("{} 的回调出错: {}", where, e.what());
        }
    }

    std::shared_ptr<HTTPController::Core> core_;
    std::shared_ptr<Call> call_;
    Outcome outcome_;
    bool ran_ = false;
};

void Hand(const std::shared_ptr<HTTPController::Core>& core, const std::shared_ptr<Call>& call,
          Outcome outcome) {
    // std::function needs a copyable target and Delivery cannot be copied, so the posted lambda
    // holds it through a shared_ptr.
    auto delivery = std::make_shared<Delivery>(core, call, std::move(outcome));
    Engine::Post([delivery] { delivery->Run(); });
}

}  // namespace

HTTPController& HTTPController::Get() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<HTTPController>();
    return *slot;
}

void HTTPController::Reset() {
    Slot().reset();
}

HTTPController::HTTPController() : core_(std::make_shared<Core>()) {}

HTTPController::~HTTPController() {
    // Cleared before anything is stopped, so deliveries from the cut connections run without
    // calling back. Stopping comes before Reap(true), which would otherwise wait for each request
    // to finish or time out.
    core_->alive = false;
    {
        std::lock_guard lock(core_->mutex);
        for (auto& worker : core_->workers) worker.second->Stop();
    }
    Reap(true);
}

void HTTPController::SendHttpReq(const std::string& path, const google::protobuf::MessageLite& msg,
                                 Callback cb, FailCallback onFail) {
    Reap(false);
    auto call = std::make_shared<Call>();
    call->path = path;
    // Encoded on the calling thread, so msg need not outlive this call.
    call->body = NetUtilsEx::Serialize(msg);
    call->cb = std::move(cb);
    call->onFail = std::move(onFail);
    if (auto address = ServerEndpoint::Current())
        call->client = MakeClient(*address);
    else
        call->refused = Outcome{false, 0, {}, "没有可用的服务器地址"};

    // Raised before the thread exists; a fast worker's delivery could otherwise lower the count
    // first.
    core_->inFlight.fetch_add(1);
    std::lock_guard lock(core_->mutex);
    try {
        std::thread worker([core = core_, call] {
            Hand(core, call, call->Perform());
            // The worker's last step, after the outcome has been posted, so a Reap that sees it
            // joins a thread with almost nothing left to do.
            call->finished = true;
        });
        core_->workers.emplace_back(std::move(worker), call);
    } catch (const std::system_error& e) {
        // With no thread to run it, the failure is still posted and not called from here. The
        // empty thread stored below keeps the call in the list until the next Reap.
        Hand(core_, call, Outcome{false, 0, {}, std::string("无法启动请求线程: ") + e.what()});
        call->finished = true;
        core_->workers.emplace_back(std::thread(), call);
    }
}

// The deadline is checked after a full pass, so even a limit of 0 runs what is already posted
// once.
bool HTTPController::WaitIdle(double realSecondsMax) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(realSecondsMax));
    for (;;) {
        Engine::RunPosted();
        Reap(false);
        if (InFlight() == 0) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int HTTPController::InFlight() const {
    return core_->inFlight.load();
}

// Takes finished calls out of the list, or every call when all is set, and joins their threads
// after releasing the lock. Each entry keeps its Call until the join is over, so the worker is not
// the one to release the callbacks.
void HTTPController::Reap(bool all) {
    std::vector<std::pair<std::thread, std::shared_ptr<Call>>> done;
    {
        std::lock_guard lock(core_->mutex);
        auto& workers = core_->workers;
        for (auto it = workers.begin(); it != workers.end();) {
            if (all || it->second->finished) {
                done.push_back(std::move(*it));
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& worker : done)
        if (worker.first.joinable()) worker.first.join();
}

}  // namespace quistel
