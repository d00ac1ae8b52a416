/*
 * Hides and shows nodes through their scale, and reads and writes integer maps under text keys.
 */
#include "engine/SomeExFun.h"

#include "engine/Node.h"

namespace quistel {

void SomeExFun::MyHide(Node& node) { node.scale = {0, 0}; }
// Sets exactly 1 and does not restore an earlier scale, so a node scaled to 2 comes back at 1.
void SomeExFun::MyShow(Node& node) { node.scale = {1, 1}; }

void SomeExFun::MyHide(Node* node) {
    if (node != nullptr) MyHide(*node);
}

void SomeExFun::MyShow(Node* node) {
    if (node != nullptr) MyShow(*node);
}

void SomeExFun::SaveSet(OrderedMap<std::string, int>& dic, int key, int value) {
    // Key 7 is stored as "7"; an existing value is overwritten.
    dic.insert_or_assign(std::to_string(key), value);
}

int SomeExFun::SaveGet(const OrderedMap<std::string, int>& dic, int key, int fallback) {
    const int* value = dic.find(std::to_string(key));
    return value != nullptr ? *value : fallback;
}

}  // namespace quistel
