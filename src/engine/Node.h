#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace quistel {

// One object of the scene: a named rectangle in its parent, with ordered children and
// components. Coordinates follow the UI convention: x right, y up, in units of the 720 x 1280
// logical screen. The rectangle hangs from an anchor point in the parent's rectangle
// (anchorMin = anchorMax) or stretches between two (anchorMin != anchorMax, when `size` is
// added to the stretched span); `position` is the offset of the pivot from the anchor point.
class Node : public std::enable_shared_from_this<Node> {
public:
    static std::shared_ptr<Node> Create(std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Tree
    Node* Parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    Node* GetChild(std::size_t index) const;
    // "Panel/Title": each step a direct child by name (the first with that name). An empty
    // path is this node. Nothing when any step is missing.
    Node* Find(std::string_view path) const;
    // Depth-first search by name below this node.
    Node* FindDeep(std::string_view name) const;
    Node* AddChild(std::shared_ptr<Node> child);
    Node* AddChild(std::string name) { return AddChild(Create(std::move(name))); }
    // Moves this node under another parent (keeping its local values), at the end.
    void SetParent(Node* parent);
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    std::shared_ptr<Node> SharedFromThis() { return shared_from_this(); }
    std::vector<Node*> Children() const;
    // The names from the root down to this node, joined by "/".
    std::string Path() const;

    // Activity
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Rectangle and transform
    Vec2 position{};
    Vec2 size{100, 100};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 scale{1, 1};
    float rotation = 0;  // degrees, counter-clockwise
    float opacity = 1;   // multiplied down the tree
    // The size the rectangle has after stretching.
    Vec2 RectSize() const;
    // The map from this node's rectangle ([0, w] x [0, h]) to the root's coordinates.
    Affine2D WorldTransform() const;
    Affine2D LocalTransform() const;
    // The pivot in root coordinates; setting it moves the node there.
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 world);
    // Opacity with the parents' applied.
    float WorldOpacity() const;
    // A node at scale 0 (or made flat) exists and keeps its state but shows nothing.
    bool IsVisibleByScale() const;
    // Whether a root-coordinate point lies on this node's rectangle.
    bool HitTest(Vec2 world) const;

    // Components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n != nullptr; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Removes the node from the tree now: its components get OnDisable and OnDestroy, and the
    // routines and tweens it owns end. Safe to call from the node's own callbacks.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }
    // Frees the nodes destroyed so far; the engine calls it at the end of each frame.
    static void FlushDestroyed();

    // A free number for whoever needs one (drawing layer, guide lifting).
    int layer = 0;

private:
    explicit Node(std::string name) : name_(std::move(name)) {}
    void Attach(std::unique_ptr<Component> component);
    void NotifyActivity(bool wasActive);
    void DestroyTree();

    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool destroyed_ = false;
};

}  // namespace quistel
