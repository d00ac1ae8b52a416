/*
 * Frames session-channel requests and hands decoded answers and connection events to stored
 * callbacks. ClientReqFun keeps the receiver that OnBinaryReceived later calls, and Connect keeps
 * a continuation that OnOpen or ResetNetwork runs once. A reset has two stages, whether a channel
 * is open or not: the steps in onCloseCall run first, then OnConnect. One object, held in Slot,
 * carries all this state.
 */
#include "net/NetworkSglt.h"

#include <memory>
#include <utility>

#include "net/AccRecCode.h"
#include "net/NetUtilsEx.h"
#include "net/ServerEndpoint.h"
#include "platform/Log.h"

namespace quistel {

namespace {

// Built on first use, so it does not depend on the order in which static objects start. A
// reference taken from Instance is dangling once Reset has run.
std::unique_ptr<NetworkSglt>& Slot() {
    static std::unique_ptr<NetworkSglt> instance;
    return instance;
}

}  // namespace

NetworkSglt& NetworkSglt::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<NetworkSglt>();
    return *slot;
}

void NetworkSglt::Reset() {
    Slot().reset();
}

NetworkSglt::NetworkSglt() : testUrl(ServerEndpoint::WebSocketUrl()) {}

void NetworkSglt::Connect(std::function<void()> ocd) {
    OnConnect = std::move(ocd);
}

std::string NetworkSglt::ClientReqFun(MsgType keyType, const google::protobuf::MessageLite* msg,
                                      Receive rec) {
    Log::Get().info("{}", MsgTypeName(keyType));
    // The channel has one receiver, not one for each request: a new request replaces the callback
    // of the one before.
    OnReceive = std::move(rec);
    const conn::ClientRequest request = envelope_.Wrap(keyType, msg);
    std::string bytes = NetUtilsEx::Serialize(request);
    Log::Get().info("send: {} #{} ({} 字节，会话通道未连接，未发送)", MsgTypeName(keyType),
                    request.magic(), bytes.size());
    return bytes;
}

void NetworkSglt::OnBinaryReceived(const std::string& bytes) {
    auto response = NetUtilsEx::Deserialize<conn::ServerResponse>(bytes);
    if (!response) {
        Log::Get().error("会话通道的应答无法解码，已忽略");
        return;
    }
    const int code = response->code();
    const std::string text = AccRecCodeText(code);
    // Codes outside these branches reach only the log, and OnReceive is not told. The pointer
    // given on success refers to a local, so a receiver must copy what it wants to keep.
    if (code == static_cast<int>(AccRecCode::RealNameCheckFail) ||
        code == static_cast<int>(AccRecCode::LoadEmpty)) {
        if (OnReceive) OnReceive(nullptr);
    } else if (code == static_cast<int>(AccRecCode::Suc)) {
        if (OnReceive) OnReceive(&*response);
    }
    Log::Get().info("服务端回调-{}:{}", text, code);
}

void NetworkSglt::ResetNetwork(std::function<void()> callBack) {
    currResetCall = std::move(callBack);
    // The close step moves currResetCall into OnConnect, which makes callBack wait for the
    // reopening.
    onCloseCall.push_back([this] { Connect(std::exchange(currResetCall, {})); });
    Close();
    if (websocketConnected) return;
    // Nothing was open: the close is complete now, and so is the reopening.
    auto steps = std::exchange(onCloseCall, {});
    for (auto& step : steps)
        if (step) step();
    auto connected = std::exchange(OnConnect, {});
    if (connected) connected();
}

void NetworkSglt::Close() {
    Log::Get().info("websocket is closed");
}

void NetworkSglt::OnOpen() {
    websocketConnected = true;
    Log::Get().info("connected");
    // Emptied before it runs, so the callback can call Connect again without losing the new
    // continuation.
    auto connected = std::exchange(OnConnect, {});
    if (connected) connected();
}

void NetworkSglt::OnClosed(const std::string& reason) {
    Log::Get().info("websocket is on close");
    Log::Get().info("{}", reason);
    websocketConnected = false;
    auto steps = std::exchange(onCloseCall, {});
    for (auto& step : steps)
        if (step) step();
}

void NetworkSglt::OnMessageReceived(const std::string& text) {
    Log::Get().info("OnMessageReceived{}", text);
}

void NetworkSglt::OnError(int statusCode, const std::string& message) {
    Log::Get().error("network connection is failed!");
    Log::Get().error("Status Code from Server: {0} and Message: {1}", statusCode, message);
    Close();
    onCloseCall = {[this] { Init(); }};
}

}  // namespace quistel
