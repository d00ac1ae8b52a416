#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/OrderedMap.h"

namespace quistel {

// A text-keyed ordered map is a JSON object whose members keep their order.
template <class BasicJson, class V>
void to_json(BasicJson& j, const OrderedMap<std::string, V>& map) {
    j = BasicJson::object();
    for (const auto& [key, value] : map) j[key] = value;
}

template <class BasicJson, class V>
void from_json(const BasicJson& j, OrderedMap<std::string, V>& map) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "an ordered map must be an object", &j);
    map.clear();
    for (auto it = j.begin(); it != j.end(); ++it) map.insert(it.key(), it.value().template get<V>());
}

}  // namespace quistel
