/*
 * Turns each of the three kinds of key into the text key of the one shared bus and forwards to the
 * instance that EventBase makes on first use. Adding, removing and sending with an EventName all
 * go through KeyOf, because a listener is found only under exactly the same text. Listeners run
 * inside SendMessage, before it returns.
 */
#include "core/EventManager.h"

namespace quistel {

std::string EventManager::KeyOf(Constant::EventName name) {
    switch (name) {
        case Constant::EventName::UpdateStrength: return "UpdateStrength";
        case Constant::EventName::GetBookTrans: return "GetBookTrans";
        case Constant::EventName::UpdateStrenView: return "UpdateStrenView";
        case Constant::EventName::OnFullScrUIClose: return "OnFullScrUIClose";
    }
    // A value outside the four cases ends up as decimal text: 9 cast to EventName becomes "9", the
    // same key as the plain number 9. A new enumerator needs its own case to stay apart from the
    // numbers.
    return std::to_string(static_cast<int>(name));
}

void EventManager::AddListener(Constant::EventName key, Callback callback) {
    Instance().AddEventListener(KeyOf(key), std::move(callback));
}
void EventManager::AddListener(int key, Callback callback) {
    Instance().AddEventListener(std::to_string(key), std::move(callback));
}
void EventManager::AddListener(const std::string& key, Callback callback) {
    Instance().AddEventListener(key, std::move(callback));
}
void EventManager::RemoveListener(Constant::EventName key, const Callback& callback) {
    Instance().RemoveEventListener(KeyOf(key), callback);
}
void EventManager::RemoveListener(int key, const Callback& callback) {
    Instance().RemoveEventListener(std::to_string(key), callback);
}
void EventManager::RemoveListener(const std::string& key, const Callback& callback) {
    Instance().RemoveEventListener(key, callback);
}
void EventManager::RemoveAllListener() { Instance().RemoveAllEventListener(); }
void EventManager::SendMessage(Constant::EventName key, EventMsgPtr msg) { Instance().Dispatch(KeyOf(key), std::move(msg)); }
void EventManager::SendMessage(int key, EventMsgPtr msg) { Instance().Dispatch(std::to_string(key), std::move(msg)); }
void EventManager::SendMessage(const std::string& key, EventMsgPtr msg) { Instance().Dispatch(key, std::move(msg)); }

}  // namespace quistel
