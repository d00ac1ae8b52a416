#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/OrderedMap.h"

namespace quistel {

// A text-keyed ordered map is a JSON object whose members keep their order.
// The map's keys are unique already, so members are appended at the end without the object's
// own key search, which is linear in an ordered object and made a large map quadratic to write.
template <class BasicJson, class V>
void to_json(BasicJson& j, const OrderedMap<std::string, V>& map) {
    using Members = typename BasicJson::object_t;
    Members members;
    for (const auto& [key, value] : map) {
        if constexpr (requires { typename Members::Container; })
            members.Members::Container::emplace_back(key, BasicJson(value));
        else
            members.emplace_hint(members.end(), key, BasicJson(value));
    }
    j = BasicJson(std::move(members));
}

template <class BasicJson, class V>
void from_json(const BasicJson& j, OrderedMap<std::string, V>& map) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "an ordered map must be an object", &j);
    map.clear();
    for (auto it = j.begin(); it != j.end(); ++it) map.insert(it.key(), it.value().template get<V>());
}

}  // namespace quistel
