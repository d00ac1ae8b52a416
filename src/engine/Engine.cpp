/*
 * Runs the frame loop over two node trees and routes input to their components. Drawing and hit
 * collection both take the scene first and the persistent tree second, parents before children, so
 * the last hit is the topmost node. A press leaves state that the following moves and the release
 * build on. Component pointers kept between calls are paired with a weak pointer to their node and
 * checked through StillAttached before use, because callbacks may destroy nodes at any point.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace quistel {

namespace {

std::unique_ptr<Engine>& Slot() {
    static std::unique_ptr<Engine> engine;
    return engine;
}

// Kept apart from the engine object so that a thread can post while the engine is being
// replaced.
struct PostBox {
    std::mutex mutex;
    std::vector<std::function<void()>> queue;
};

PostBox& Posted() {
    static PostBox box;
    return box;
}

// The queue is swapped out under the lock and run after it is released, so a task may itself call
// Post without deadlocking.
std::vector<std::function<void()>> TakePosted() {
    auto& box = Posted();
    std::lock_guard lock(box.mutex);
    return std::exchange(box.queue, {});
}

// The component pointer may dangle, so it is just compared with the node's present components and
// not followed.
bool StillAttached(const std::weak_ptr<Node>& node, const Component* component) {
    auto n = node.lock();
    if (!n || n->IsDestroyed() || component == nullptr) return false;
    for (auto& c : n->Components())
        if (c.get() == component) return true;
    return false;
}

}  // namespace

Engine& Engine::Get() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<Engine>();
    return *slot;
}

void Engine::Reset() {
    auto& slot = Slot();
    // Dropped outside the lock: destroying a posted task may itself post.
    TakePosted();
    slot.reset();
    Node::FlushDestroyed();
    slot = std::make_unique<Engine>();
}

Engine::Engine() : sceneRoot_(MakeScreenNode("Scene")), persistentRoot_(MakeScreenNode("DontDestroyOnLoad")) {}

Engine::~Engine() {
    // Routines and services go while both trees still exist. The map and the order list share
    // ownership of a service, so clearing one alone would not free it.
    scheduler_.Clear();
    services_.clear();
    serviceOrder_.clear();
    if (sceneRoot_) sceneRoot_->Destroy();
    if (persistentRoot_) persistentRoot_->Destroy();
    Node::FlushDestroyed();
}

std::shared_ptr<Node> Engine::MakeScreenNode(std::string name) {
    auto node = Node::Create(std::move(name));
    node->anchorMin = {0, 0};
    node->anchorMax = {1, 1};
    node->pivot = {0, 0};
    node->size = {kScreenWidth, kScreenHeight};
    return node;
}

// The root must not be null, nor the one already in place, which would be destroyed at the end.
// The old root goes last, so code run by its destruction already finds the new scene.
void Engine::SetSceneRoot(std::shared_ptr<Node> root) {
    auto old = sceneRoot_;
    sceneRoot_ = std::move(root);
    sceneRoot_->anchorMin = sceneRoot_->anchorMax = {0, 0};
    sceneRoot_->pivot = {0, 0};
    sceneRoot_->size = {kScreenWidth, kScreenHeight};
    if (old) old->Destroy();
}

void Engine::Post(std::function<void()> fn) {
    // The box is made even for an empty task, so a poster can make sure it outlives itself.
    auto& box = Posted();
    if (!fn) return;
    std::lock_guard lock(box.mutex);
    box.queue.push_back(std::move(fn));
}

void Engine::RunPosted() {
    for (auto& fn : TakePosted()) fn();
}

void Engine::Step(double dt) {
    // Posted work runs before the clock moves, so it still sees the previous frame's time.
    RunPosted();
    // Keeps game time from running backwards.
    if (dt < 0) dt = 0;
    time_ += dt;
    lastDt_ = dt;
    ++frame_;
    // Hold both roots so a callback that replaces the scene cannot free the walk's tree.
    auto scene = sceneRoot_;
    auto persistent = persistentRoot_;
    StartAndUpdate(*scene, dt);
    StartAndUpdate(*persistent, dt);
    scheduler_.Tick(time_, dt);
    // A copy, because a Tick that asks for a new service appends to serviceOrder_; the newcomer
    // first ticks in the next frame.
    auto services = serviceOrder_;
    for (auto& s : services) s->Tick(time_, dt);
    Node::FlushDestroyed();
}

void Engine::StartAndUpdate(Node& node, double dt) {
    if (!node.ActiveInHierarchy()) return;
    auto keep = node.SharedFromThis();
    // Start and Update may add components, so the loop goes by index and reads the size again each
    // time; added ones run in this same pass.
    for (std::size_t i = 0; i < node.Components().size(); ++i) {
        Component* c = node.Components()[i].get();
        if (!c->Enabled() || node.IsDestroyed()) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
        }
        // Start may have destroyed or hidden the node; then the rest of its components and its
        // children are skipped too.
        if (node.IsDestroyed() || !node.ActiveInHierarchy()) return;
        if (c->Enabled()) c->Update(dt);
    }
    auto children = node.Children();
    // Children are held before the first one runs. One that is destroyed or moved to another
    // parent meanwhile is skipped, and one added meanwhile waits for the next frame.
    std::vector<std::shared_ptr<Node>> held;
    held.reserve(children.size());
    for (auto* child : children) held.push_back(child->SharedFromThis());
    for (auto& child : held)
        if (!child->IsDestroyed() && child->Parent() == &node) StartAndUpdate(*child, dt);
}

void Engine::Render(DrawList& list) {
    Draw(*sceneRoot_, Affine2D{}, 1, list, false, {});
    Draw(*persistentRoot_, Affine2D{}, 1, list, false, {});
}

void Engine::RenderNode(Node& node, const Affine2D& parentMap, DrawList& list) {
    Draw(node, parentMap, 1, list, false, {});
}

void Engine::Draw(Node& node, const Affine2D& parentMap, float parentOpacity, DrawList& list, bool clipped,
                  Rect clip) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    Affine2D map = parentMap * node.LocalTransform();
    // A node scaled to 0 on either axis has determinant 0, so it and all below it are skipped.
    if (std::abs(map.Determinant()) < 1e-12f) return;
    // Opacity multiplies down the tree: 0.5 inside 0.5 draws at 0.25.
    float opacity = parentOpacity * node.opacity;
    if (opacity <= 0.001f) return;
    // The children overwrite this state, so the node's own components must draw before the walk
    // goes down.
    list.currentTransform = map;
    list.currentOpacity = opacity;
    list.currentClipped = clipped;
    list.currentClip = clip;
    bool clipsChildren = false;
    for (auto& c : node.Components()) {
        if (!c->Enabled()) continue;
        c->Draw(list);
        clipsChildren = clipsChildren || c->ClipsChildren();
    }
    if (clipsChildren) {
        // The node's own drawing keeps the parent's clip; its rectangle limits just the children.
        // Nested clips intersect: 0 to 400 and 300 to 700 leave 300 to 400.
        Rect own = map.Bounds(node.RectSize());
        clip = clipped ? clip.Intersect(own) : own;
        clipped = true;
    }
    for (auto* child : node.Children()) Draw(*child, map, opacity, list, clipped, clip);
}

void Engine::CollectHits(Node& node, Vec2 p, std::vector<Node*>& hits, bool clipped, Rect clip) {
    if (!node.ActiveSelf() || node.IsDestroyed() || !node.IsVisibleByScale()) return;
    bool catches = false, clipsChildren = false;
    for (auto& c : node.Components()) {
        if (!c->Enabled()) continue;
        catches = catches || c->CatchesPointer();
        clipsChildren = clipsChildren || c->ClipsChildren();
    }
    // A point outside the node does not end the search, since children may reach beyond their
    // parent.
    const bool inside = node.HitTest(p);
    if (catches && inside && (!clipped || clip.Contains(p))) hits.push_back(&node);
    if (clipsChildren) {
        Rect own = node.WorldTransform().Bounds(node.RectSize());
        clip = clipped ? clip.Intersect(own) : own;
        clipped = true;
    }
    for (auto* child : node.Children()) CollectHits(*child, p, hits, clipped, clip);
}

Node* Engine::HitNode(Vec2 canvas) {
    std::vector<Node*> hits;
    CollectHits(*sceneRoot_, canvas, hits, false, {});
    CollectHits(*persistentRoot_, canvas, hits, false, {});
    return hits.empty() ? nullptr : hits.back();
}

bool Engine::OnOneBranch(const Node* a, const Node* b) {
    if (a == nullptr || b == nullptr) return false;
    for (const Node* n = a; n != nullptr; n = n->Parent())
        if (n == b) return true;
    for (const Node* n = b; n != nullptr; n = n->Parent())
        if (n == a) return true;
    return false;
}

// Climbs from the node to the root and stops at the first component that accepts. The test may
// have effects: for taps and the wheel, asking a component is also what delivers the event.
Component* Engine::FindUp(Node* node, const std::function<bool(Component&)>& accept) {
    for (Node* n = node; n != nullptr; n = n->Parent())
        for (auto& c : n->Components())
            if (c->Enabled() && accept(*c)) return c.get();
    return nullptr;
}

void Engine::PointerDown(Vec2 canvas) {
    Node* hit = HitNode(canvas);
    pressed_ = hit != nullptr ? hit->SharedFromThis() : std::weak_ptr<Node>{};
    pressPos_ = lastPointer_ = canvas;
    lastPointerTime_ = time_;
    velocity_ = {};
    dragging_ = false;
    dragTarget_ = nullptr;
    // A press anywhere but on the focused field ends its editing.
    if (Component* focused = Focus()) {
        bool onFocused = false;
        // A press on a node inside the focused one counts as a press on it.
        for (Node* n = hit; n != nullptr && !onFocused; n = n->Parent()) onFocused = n == &focused->GetNode();
        if (!onFocused) SetFocus(nullptr);
    }
    // Comes after the focus check, so that a press on empty space ends editing too.
    if (hit == nullptr) return;
    // Unlike a tap, a press goes to every enabled component up the branch; none can stop it.
    for (Node* n = hit; n != nullptr; n = n->Parent())
        for (auto& c : n->Components())
            if (c->Enabled()) c->OnPointerDown(canvas);
}

void Engine::PointerMove(Vec2 canvas) {
    auto pressed = pressed_.lock();
    Vec2 delta = canvas - lastPointer_;
    double elapsed = time_ - lastPointerTime_;
    // Units per second: 8 units in 0.016 s give 500. The clock moves only in Step, so a second
    // move within one frame has no elapsed time and keeps the earlier velocity.
    if (elapsed > 1e-6) velocity_ = delta * static_cast<float>(1.0 / elapsed);
    lastPointer_ = canvas;
    lastPointerTime_ = time_;
    if (!pressed || pressed->IsDestroyed()) return;
    if (!dragging_) {
        Vec2 travel = canvas - pressPos_;
        // Straight distance from the press: (6, 8) is 10 and may still be a tap, (9, 12) is 15 and
        // looks for a drag.
        if (std::hypot(travel.x, travel.y) <= kTapSlop) return;
        dragTarget_ = FindUp(pressed.get(), [](Component& c) { return c.WantsDrag(); });
        if (dragTarget_ == nullptr) return;
        dragging_ = true;
        // This move just begins the drag; OnDrag starts with the next one.
        dragNode_ = dragTarget_->GetNode().SharedFromThis();
        dragTarget_->OnDragBegin(canvas);
        return;
    }
    if (StillAttached(dragNode_, dragTarget_)) dragTarget_->OnDrag(canvas, delta);
}

void Engine::PointerUp(Vec2 canvas) {
    auto pressed = pressed_.lock();
    pressed_.reset();
    if (dragging_) {
        dragging_ = false;
        // A release that ends a drag is not also a tap.
        if (StillAttached(dragNode_, dragTarget_)) dragTarget_->OnDragEnd(canvas, velocity_);
        dragTarget_ = nullptr;
        return;
    }
    if (!pressed || pressed->IsDestroyed() || !pressed->ActiveInHierarchy()) return;
    Vec2 travel = canvas - pressPos_;
    // Measured at the release point, so where nothing wanted the drag, a press that strayed and
    // came back still counts.
    if (std::hypot(travel.x, travel.y) > kTapSlop) return;
    // Something that opened over the pressed node since the press takes the release; a release
    // on a part of the same control (its picture, its frame) still counts.
    if (!OnOneBranch(HitNode(canvas), pressed.get())) return;
    Component* tapped = FindUp(pressed.get(), [](Component& c) { return c.OnTap(); });
    if (tapped != nullptr) lastTapped_ = tapped->GetNode().SharedFromThis();
}

void Engine::ScrollWheel(Vec2 canvas, float lines) {
    Node* hit = HitNode(canvas);
    if (hit != nullptr) FindUp(hit, [lines](Component& c) { return c.OnScrollWheel(lines); });
}

bool Engine::TapNode(Node& node) {
    if (!node.ActiveInHierarchy() || !node.IsVisibleByScale()) return false;
    Vec2 s = node.RectSize();
    Vec2 centre = node.WorldTransform().Apply({s.x / 2, s.y / 2});
    if (centre.x < 0 || centre.y < 0 || centre.x > kScreenWidth || centre.y > kScreenHeight) return false;
    // Cleared first, so that a node found here afterwards must come from this tap. It may be
    // another node than the one asked for; LastTapped tells which.
    lastTapped_.reset();
    PointerDown(centre);
    PointerUp(centre);
    return !lastTapped_.expired();
}

void Engine::SetFocus(Component* component) {
    Component* old = Focus();
    if (old == component) return;
    focus_ = component;
    focusNode_ = component != nullptr ? component->GetNode().SharedFromThis() : std::weak_ptr<Node>{};
    // Called after the new focus is stored, so the handler already sees it through Focus. A
    // component that has gone comes back from Focus as null and is not told.
    if (old != nullptr) old->OnFocusLost();
}

Component* Engine::Focus() const { return StillAttached(focusNode_, focus_) ? focus_ : nullptr; }

void Engine::TextInput(const std::string& utf8) {
    if (auto* f = Focus()) f->OnTextInput(utf8);
}

void Engine::TextEditing(const std::string& composition) {
    if (auto* f = Focus()) f->OnTextEditing(composition);
}

void Engine::Key(EditKey key) {
    if (auto* f = Focus()) f->OnKey(static_cast<int>(key));
}

// Inactive nodes and disabled components are visited too, unlike in the frame walk.
void Engine::ForEachComponent(Node& node, const std::function<void(Component&)>& fn) {
    auto keep = node.SharedFromThis();
    for (std::size_t i = 0; i < node.Components().size(); ++i) fn(*node.Components()[i]);
    for (auto* child : node.Children()) ForEachComponent(*child, fn);
}

void Engine::NotifyPause(bool paused) {
    // Set before the callbacks, so that a component made by one of them reads the right state.
    paused_ = paused;
    auto fn = [paused](Component& c) { c.OnApplicationPause(paused); };
    ForEachComponent(*persistentRoot_, fn);
    ForEachComponent(*sceneRoot_, fn);
}

void Engine::NotifyQuit() {
    quitRequested_ = true;
    auto fn = [](Component& c) { c.OnApplicationQuit(); };
    ForEachComponent(*persistentRoot_, fn);
    ForEachComponent(*sceneRoot_, fn);
}

}  // namespace quistel
