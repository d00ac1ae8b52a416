/*
 * Hands out parked nodes before making new ones, the most recently parked first. parked_ lists
 * waiting nodes by item, and members_ knows the nodes made here by address; both hold weak
 * pointers, so the pool does not keep a node alive and Get passes over destroyed ones. A factory
 * must be registered before a Get that finds nothing parked. Pools with other names are owned by
 * the main one and end with it.
 */
#include "engine/ObjectPool.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/TweenManager.h"
#include "platform/Log.h"

namespace quistel {

ObjectPool& ObjectPool::Named(const std::string& poolName) {
    auto& main = Engine::Get().Service<ObjectPool>();
    if (poolName == main.name_) return main;
    auto& other = main.others_[poolName];
    if (!other) other = std::make_unique<ObjectPool>(poolName);
    return *other;
}

void ObjectPool::RegisterFactory(const std::string& item, std::function<std::shared_ptr<Node>()> factory) {
    factories_[item] = std::move(factory);
}

// The weak pointer shows when the holder has been destroyed or freed, and a new one is then made.
Node& ObjectPool::HolderNode() {
    auto holder = holder_.lock();
    if (holder && !holder->IsDestroyed()) return *holder;
    Node& persistent = Engine::Get().PersistentRoot();
    Node* made = persistent.AddChild(name_);
    holder_ = made->SharedFromThis();
    return *made;
}

const ObjectPool::Member* ObjectPool::Find(const Node& node) const {
    auto it = members_.find(&node);
    if (it == members_.end()) return nullptr;
    // An address can come back for a new node once the old one is freed.
    if (it->second.node.lock().get() != &node) return nullptr;
    return &it->second;
}

Node* ObjectPool::Get(const std::string& item, Node* parent) {
    if (parent == nullptr) parent = &Engine::Get().SceneRoot();
    auto& waiting = parked_[item];
    while (!waiting.empty()) {
        auto node = waiting.back().lock();
        waiting.pop_back();
        if (!node || node->IsDestroyed()) continue;
        members_[node.get()].parked = false;
        // The move comes before activation, so OnEnable runs with the new parent in place.
        // SetParent does nothing if the node was parked under this same parent, so the order is
        // set separately.
        node->SetParent(parent);
        node->SetAsLastSibling();
        node->SetActive(true);
        return node.get();
    }
    auto factory = factories_.find(item);
    if (factory == factories_.end() || !factory->second) {
        Log::Get().error("Pool \"{}\" has no item \"{}\"", name_, item);
        return nullptr;
    }
    auto made = factory->second();
    if (!made) {
        Log::Get().error("Pool \"{}\" could not make \"{}\"", name_, item);
        return nullptr;
    }
    // Entries of freed nodes are cleared whenever a new node is made, so the table does not keep
    // growing with them.
    std::erase_if(members_, [](const auto& entry) { return entry.second.node.expired(); });
    members_[made.get()] = Member{made, item, false};
    Node* raw = parent->AddChild(std::move(made));
    raw->SetActive(true);
    return raw;
}

bool ObjectPool::Recycle(Node& node, Node* parkParent) {
    if (node.IsDestroyed()) return false;
    auto it = members_.find(&node);
    if (it == members_.end() || it->second.node.lock().get() != &node) {
        node.Destroy();
        return false;
    }
    Member& member = it->second;
    Engine::Get().Service<TweenManager>().KillOf(node);
    node.SetActive(false);
    Node& park = parkParent != nullptr ? *parkParent : HolderNode();
    node.SetParent(&park);
    // Recycling an already parked node may move it but does not list it again; a second entry
    // would let two Get calls return the same node.
    if (!member.parked) {
        member.parked = true;
        parked_[member.item].push_back(node.SharedFromThis());
    }
    return true;
}

bool ObjectPool::CameFromPool(const Node& node) const { return Find(node) != nullptr; }

std::size_t ObjectPool::ParkedCount(const std::string& item) const {
    auto it = parked_.find(item);
    if (it == parked_.end()) return 0;
    return static_cast<std::size_t>(std::count_if(it->second.begin(), it->second.end(), [](const auto& w) {
        auto n = w.lock();
        return n && !n->IsDestroyed();
    }));
}

}  // namespace quistel
