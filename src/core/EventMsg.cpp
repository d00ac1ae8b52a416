/*
 * Stores and looks up payload values by key; the pointer from GetData stays owned by the message,
 * and chained SetData calls must allow for nullptr.
 */
#include "core/EventMsg.h"

#include "platform/Log.h"

namespace quistel {

const std::any* EventMsg::GetData(const std::string& key) const {
    auto it = data_.find(key);
    return it == data_.end() ? nullptr : &it->second;
}

EventMsg* EventMsg::SetData(const std::string& key, std::any value) {
    if (data_.count(key) != 0) {
        Log::Get().error("重复添加消息Key！！");
        return nullptr;
    }
    data_.emplace(key, std::move(value));
    return this;
}

}  // namespace quistel
