#pragma once

#include <memory>
#include <string>

#include "core/Constant.h"
#include "core/EventBase.h"
#include "core/EventMsg.h"

namespace quistel {

using EventMsgPtr = std::shared_ptr<EventMsg>;

// The older text-keyed bus: an EventName is keyed by its name ("UpdateStrenView"), a plain
// number by its decimal text ("5"), so the two never meet.
class EventManager : public EventBase<EventManager, EventMsgPtr, std::string> {
public:
    using Callback = EventBase::Callback;

    static std::string KeyOf(Constant::EventName name);

    static void AddListener(Constant::EventName key, Callback callback);
    static void AddListener(int key, Callback callback);
    static void AddListener(const std::string& key, Callback callback);
    static void RemoveListener(Constant::EventName key, const Callback& callback);
    static void RemoveListener(int key, const Callback& callback);
    static void RemoveListener(const std::string& key, const Callback& callback);
    static void RemoveAllListener();
    static void SendMessage(Constant::EventName key, EventMsgPtr msg = nullptr);
    static void SendMessage(int key, EventMsgPtr msg = nullptr);
    static void SendMessage(const std::string& key, EventMsgPtr msg);

private:
    friend class EventBase<EventManager, EventMsgPtr, std::string>;
    EventManager() = default;
};

}  // namespace quistel
