#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"

namespace quistel {

class Node;

// Named items that are made once and reused: a pooled banner or effect is parked when its
// animation ends and handed out again on the next request. Items are made by a factory
// registered under the item's name (a template copy, usually). The engine's pool is the one
// the game calls "MyPool"; other names give pools of their own. Parked items are inactive
// and keep their local values; by default they wait under a holder node named after the pool
// on the persistent root.
class ObjectPool : public EngineService {
public:
    static constexpr const char* kMainPool = "MyPool";

    ObjectPool() : ObjectPool(kMainPool) {}
    explicit ObjectPool(std::string name) : name_(std::move(name)) {}

    // The pool of that name in the current engine, made on first use.
    static ObjectPool& Named(const std::string& poolName);
    static ObjectPool& Main() { return Named(kMainPool); }

    const std::string& Name() const { return name_; }
    void RegisterFactory(const std::string& item, std::function<std::shared_ptr<Node>()> factory);
    bool HasFactory(const std::string& item) const { return factories_.count(item) != 0; }

    // A parked item of that name, or a new one, active under `parent` (the current scene's
    // root when none is given). Nothing, with an error logged, when the item is unknown.
    Node* Get(const std::string& item, Node* parent = nullptr);
    // Parks an item that came from this pool (its tweens end; it goes inactive under
    // `parkParent` or the pool's holder) and answers true. A node that did not come from the
    // pool is destroyed instead, as the game does with effects it did not take from the pool.
    bool Recycle(Node& node, Node* parkParent = nullptr);
    // Whether the node was handed out by this pool (parked or not).
    bool CameFromPool(const Node& node) const;
    std::size_t ParkedCount(const std::string& item) const;

private:
    struct Member {
        std::weak_ptr<Node> node;
        std::string item;
        bool parked = false;
    };

    Node& HolderNode();
    const Member* Find(const Node& node) const;

    std::string name_;
    std::map<std::string, std::function<std::shared_ptr<Node>()>> factories_;
    std::map<std::string, std::vector<std::weak_ptr<Node>>> parked_;
    std::unordered_map<const Node*, Member> members_;
    std::weak_ptr<Node> holder_;
    std::map<std::string, std::unique_ptr<ObjectPool>> others_;
};

}  // namespace quistel
