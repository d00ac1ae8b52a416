#pragma once

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace quistel {

// Reads one member of a saved record: a missing member keeps the field's default and a member
// of the wrong type is reported and skipped, so one bad field never throws away the record.
template <class J, class T>
void ReadField(const J& j, const char* name, T& out) {
    if (!j.is_object()) return;
    auto it = j.find(name);
    if (it == j.end()) return;
    try {
        out = it->template get<T>();
    } catch (const nlohmann::json::exception&) {
        Log::Get().warn("存档记录的字段\"{}\"无法读取，保留默认值", name);
    }
}

}  // namespace quistel
