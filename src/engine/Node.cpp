/*
 * Parents own their children through shared pointers, while the link back up is a raw pointer that
 * moving and destroying keep in step. SetActive, AddChild and Destroy note ActiveInHierarchy
 * before their change, then let NotifyActivity carry OnEnable or OnDisable down the subtree. No
 * geometry is cached: sizes and maps are worked out through the parents on each call, so a changed
 * field counts at once. Destroyed nodes leave the tree immediately but stay in memory until
 * FlushDestroyed.
 */
#include "engine/Node.h"

#include <algorithm>

namespace quistel {

namespace {

// Destroyed nodes stay alive here until the end of the frame, so a walk that holds a raw
// pointer to one never sees freed memory.
// Never freed: the engine may still destroy nodes while the program's statics are torn down.
std::vector<std::shared_ptr<Node>>& Graveyard() {
    static auto* nodes = new std::vector<std::shared_ptr<Node>>();
    return *nodes;
}

}  // namespace

// enabledCalled_ records an OnEnable not yet matched by OnDisable, so the two alternate. While the
// component is unattached or its node inactive, only the flag changes; Attach or NotifyActivity
// acts on it later.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (node_ == nullptr || !node_->ActiveInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const { return enabled_ && node_ != nullptr && node_->ActiveInHierarchy(); }

std::shared_ptr<Node> Node::Create(std::string name) { return std::shared_ptr<Node>(new Node(std::move(name))); }

Node::~Node() = default;

Node* Node::GetChild(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

// Empty steps are skipped, so "Panel//Title" and "/Panel/Title" reach the same node as
// "Panel/Title".
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        auto step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (step.empty()) continue;
        const Node* next = nullptr;
        for (auto& child : current->children_) {
            if (child->name_ == step) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
    }
    return const_cast<Node*>(current);
}

Node* Node::FindDeep(std::string_view name) const {
    for (auto& child : children_) {
        if (child->name_ == name) return child.get();
        if (auto* found = child->FindDeep(name)) return found;
    }
    return nullptr;
}

Node* Node::AddChild(std::shared_ptr<Node> child) {
    Node* raw = child.get();
    // A node without a parent can already count as active, so one moved under an inactive parent
    // must be told; the old state has to be read before the move.
    const bool wasActive = raw->ActiveInHierarchy();
    if (raw->parent_ != nullptr) {
        auto& siblings = raw->parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), child));
    }
    raw->parent_ = this;
    children_.push_back(std::move(child));
    raw->NotifyActivity(wasActive);
    return raw;
}

void Node::SetParent(Node* parent) {
    if (parent == parent_ || parent == nullptr) return;
    parent->AddChild(shared_from_this());
}

std::size_t Node::SiblingIndex() const {
    if (parent_ == nullptr) return 0;
    auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

// The index counts places after this node is taken out: in A, B, C, moving A to 1 gives B, A, C.
// Larger values are clamped to the end, which SetAsLastSibling relies on. `self` keeps the node
// alive while no list holds it.
void Node::SetSiblingIndex(std::size_t index) {
    if (parent_ == nullptr) return;
    auto& siblings = parent_->children_;
    auto self = shared_from_this();
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(SiblingIndex()));
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), self);
}

void Node::SetAsLastSibling() { SetSiblingIndex(static_cast<std::size_t>(-1)); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

std::vector<Node*> Node::Children() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

std::string Node::Path() const {
    if (parent_ == nullptr) return name_;
    return parent_->Path() + "/" + name_;
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n != nullptr; n = n->parent_)
        if (!n->active_ || n->destroyed_) return false;
    return true;
}

void Node::SetActive(bool active) {
    if (active_ == active) return;
    const bool wasActive = ActiveInHierarchy();
    active_ = active;
    NotifyActivity(wasActive);
}

void Node::NotifyActivity(bool wasActive) {
    const bool isActive = ActiveInHierarchy();
    if (isActive == wasActive) return;
    // Components may add or remove children while they hear about it: walk a copy.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        auto* c = components_[i].get();
        if (!c->enabled_) continue;
        if (isActive && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->OnEnable();
        } else if (!isActive && c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    // A child whose own flag is on shared this node's old state, so wasActive is right for it too;
    // one switched off stays inactive either way. The parent check passes over children that a
    // callback moved elsewhere.
    auto children = children_;
    for (auto& child : children)
        if (child->active_ && child->parent_ == this) child->NotifyActivity(wasActive);
}

// Each axis is worked out separately. In a parent 720 wide, anchors 0 and 1 with size.x -40 give
// 680; equal anchors use `size` alone.
Vec2 Node::RectSize() const {
    Vec2 parentSize = parent_ != nullptr ? parent_->RectSize() : Vec2{0, 0};
    Vec2 s = size;
    if (anchorMin.x != anchorMax.x) s.x = parentSize.x * (anchorMax.x - anchorMin.x) + size.x;
    if (anchorMin.y != anchorMax.y) s.y = parentSize.y * (anchorMax.y - anchorMin.y) + size.y;
    return s;
}

Affine2D Node::LocalTransform() const {
    Vec2 anchorPoint{0, 0};
    if (parent_ != nullptr) {
        Vec2 ps = parent_->RectSize();
        float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
        float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
        anchorPoint = {ps.x * ax, ps.y * ay};
    }
    Vec2 s = RectSize();
    // Read right to left: the pivot goes to the origin, then the rectangle is scaled, turned and
    // moved, so scale and rotation leave the pivot in place.
    return Affine2D::Translate(anchorPoint + position) * Affine2D::Rotate(rotation) * Affine2D::Scale(scale) *
           Affine2D::Translate({-pivot.x * s.x, -pivot.y * s.y});
}

Affine2D Node::WorldTransform() const {
    Affine2D local = LocalTransform();
    return parent_ != nullptr ? parent_->WorldTransform() * local : local;
}

Vec2 Node::WorldPosition() const {
    Vec2 s = RectSize();
    return WorldTransform().Apply({pivot.x * s.x, pivot.y * s.y});
}

// Reverses LocalTransform's placing of the pivot: the point is taken back through the parent's map
// and the anchor point subtracted. A flattened parent has no inverse, so position then stays as it
// was.
void Node::SetWorldPosition(Vec2 world) {
    if (parent_ == nullptr) {
        position = world;
        return;
    }
    auto parentMap = parent_->WorldTransform();
    if (std::abs(parentMap.Determinant()) < 1e-12f) return;
    Vec2 inParent = parentMap.Inverse().Apply(world);
    Vec2 ps = parent_->RectSize();
    float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    position = inParent - Vec2{ps.x * ax, ps.y * ay};
}

float Node::WorldOpacity() const {
    float o = 1;
    for (const Node* n = this; n != nullptr; n = n->parent_) o *= n->opacity;
    return o;
}

bool Node::IsVisibleByScale() const {
    for (const Node* n = this; n != nullptr; n = n->parent_)
        if (n->scale.x == 0 || n->scale.y == 0) return false;
    return true;
}

// The point is tested in the node's own unscaled space, so a turned rectangle is matched by its
// true shape, not its upright bounds. Edges count as inside.
bool Node::HitTest(Vec2 world) const {
    auto map = WorldTransform();
    if (std::abs(map.Determinant()) < 1e-12f) return false;
    Vec2 local = map.Inverse().Apply(world);
    Vec2 s = RectSize();
    return local.x >= 0 && local.y >= 0 && local.x <= s.x && local.y <= s.y;
}

// The component joins the list before OnEnable runs, so GetComponent can already find it from that
// callback.
void Node::Attach(std::unique_ptr<Component> component) {
    component->node_ = this;
    auto* raw = component.get();
    components_.push_back(std::move(component));
    if (raw->enabled_ && ActiveInHierarchy()) {
        raw->enabledCalled_ = true;
        raw->OnEnable();
    }
}

void Node::Destroy() {
    if (destroyed_) return;
    // The parent may hold the last other reference; this one keeps the node alive through the
    // removal and then passes to the graveyard.
    auto self = shared_from_this();
    const bool wasActive = ActiveInHierarchy();
    if (wasActive) {
        // With the flag off, the whole subtree reads as inactive while OnDisable runs. It can go
        // back on afterwards because destroyed_ then makes ActiveInHierarchy false.
        active_ = false;
        NotifyActivity(true);
        active_ = true;
    }
    DestroyTree();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        auto it = std::find(siblings.begin(), siblings.end(), self);
        if (it != siblings.end()) siblings.erase(it);
        parent_ = nullptr;
    }
    Graveyard().push_back(std::move(self));
}

// Parents are marked and told before their children. Descendants stay linked below, so the
// destroyed node keeps them alive with it.
void Node::DestroyTree() {
    destroyed_ = true;
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->OnDestroy();
    auto children = children_;
    for (auto& child : children) child->DestroyTree();
}

void Node::FlushDestroyed() { Graveyard().clear(); }

}  // namespace quistel
