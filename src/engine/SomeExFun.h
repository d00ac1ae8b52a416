#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "base/OrderedMap.h"

namespace quistel {

class Node;

// Extension helpers: showing and hiding by scale, and the saved maps keyed by an int's text.
class SomeExFun {
public:
    // Scale 0 hides a node and keeps it (and its state) in place; scale 1 shows it again.
    static void MyHide(Node& node);
    static void MyShow(Node& node);
    // The same; a missing node is skipped.
    static void MyHide(Node* node);
    static void MyShow(Node* node);

    // The entry under the decimal text of `key`.
    static void SaveSet(OrderedMap<std::string, int>& dic, int key, int value);
    // The entry under the decimal text of `key`, or `fallback` when there is none.
    static int SaveGet(const OrderedMap<std::string, int>& dic, int key, int fallback = 0);

    // The keys of a map, in the map's order.
    template <class Map>
    static auto ConvertKeysToList(const Map& dict) {
        std::vector<std::remove_cvref_t<decltype(dict.begin()->first)>> keys;
        keys.reserve(dict.size());
        for (const auto& entry : dict) keys.push_back(entry.first);
        return keys;
    }
};

}  // namespace quistel
