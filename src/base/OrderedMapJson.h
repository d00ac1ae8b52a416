#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "base/OrderedMap.h"

namespace quistel {

// Adds a member at the end of an object whose key the caller knows is new, without the
// object's own key search: that search is linear in an ordered object, so filling a large one
// member by member would be quadratic.
template <class BasicJson>
BasicJson& AppendNewMember(BasicJson& object, std::string key, BasicJson value) {
    using Members = typename BasicJson::object_t;
    auto& members = object.template get_ref<Members&>();
    if constexpr (requires { typename Members::Container; }) {
        auto& list = static_cast<typename Members::Container&>(members);
        list.emplace_back(std::move(key), std::move(value));
        return list.back().second;
    } else {
        return members.emplace_hint(members.end(), std::move(key), std::move(value))->second;
    }
}

// A text-keyed ordered map is a JSON object whose members keep their order.
template <class BasicJson, class V>
void to_json(BasicJson& j, const OrderedMap<std::string, V>& map) {
    j = BasicJson::object();
    for (const auto& [key, value] : map) AppendNewMember(j, key, BasicJson(value));
}

template <class BasicJson, class V>
void from_json(const BasicJson& j, OrderedMap<std::string, V>& map) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "an ordered map must be an object", &j);
    map.clear();
    for (auto it = j.begin(); it != j.end(); ++it) map.insert(it.key(), it.value().template get<V>());
}

}  // namespace quistel
