#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"

namespace quistel {

// A part of the engine that lives as long as the engine and runs once a frame (tweens,
// scenes, the object pool). Made on first use through Engine::Service<T>().
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void Tick(double /*now*/, double /*dt*/) {}
};

// Keys the editing keys an input field understands, whatever the backend.
enum class EditKey { Backspace = 1, Delete, Left, Right, Home, End, Enter, Escape };

// The frame loop of the game without any window: the tree of the current scene and the
// objects that outlive scenes, the clock, components' lifecycle, drawing into a list and the
// routing of pointer and keyboard input. One engine per process, reached through Get().
class Engine {
public:
    static constexpr float kScreenWidth = 720;
    static constexpr float kScreenHeight = 1280;
    // How far a press may travel and still be a tap, in canvas units.
    static constexpr float kTapSlop = 12;

    static Engine& Get();
    // Throws away every node, task and service and starts a new engine (a test, a new run).
    static void Reset();

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current scene's root (named after the scene) and the root of what survives scene
    // changes ("DontDestroyOnLoad"); both cover the whole screen.
    Node& SceneRoot() { return *sceneRoot_; }
    Node& PersistentRoot() { return *persistentRoot_; }
    // Replaces the scene: the old root is destroyed.
    void SetSceneRoot(std::shared_ptr<Node> root);
    // Makes a full-screen node (stretched over its parent) ready to be a root or a layer.
    static std::shared_ptr<Node> MakeScreenNode(std::string name);

    Scheduler& GetScheduler() { return scheduler_; }

    template <class T>
    T& Service() {
        auto it = services_.find(typeid(T));
        if (it == services_.end()) {
            auto made = std::make_shared<T>();
            serviceOrder_.push_back(made);
            it = services_.emplace(typeid(T), made).first;
        }
        return *static_cast<T*>(it->second.get());
    }

    // Seconds of game time since the engine started, and frames run.
    double Time() const { return time_; }
    std::uint64_t FrameCount() const { return frame_; }
    double LastDeltaTime() const { return lastDt_; }

    // One frame: work posted from other threads runs; the clock moves by dt; new components
    // start; every active component's Update runs; due routines run; services (tweens) tick;
    // destroyed nodes are freed.
    void Step(double dt);

    // Hands work to the main thread (network answers): fn runs at the start of the next Step
    // or RunPosted, in posting order. Safe from any thread, also while no engine exists; what
    // is still queued when the engine is reset is dropped.
    static void Post(std::function<void()> fn);
    // Runs what has been posted so far on the calling thread, which must be the main thread.
    // Work posted meanwhile waits for the next call.
    static void RunPosted();
    // What the screen shows, in drawing order.
    void Render(DrawList& list);
    // One node and what lies below it, with `parentMap` in place of where its parent puts it
    // (a second camera's view of a scene part, drawn off the screen).
    void RenderNode(Node& node, const Affine2D& parentMap, DrawList& list);

    // Pointer input in canvas coordinates (x right, y up, 720 x 1280).
    void PointerDown(Vec2 canvas);
    void PointerMove(Vec2 canvas);
    void PointerUp(Vec2 canvas);
    void ScrollWheel(Vec2 canvas, float lines);
    // Presses and releases at the middle of a node's visible rectangle, as a finger would:
    // something drawn above it takes the tap instead. False when the node cannot be tapped
    // (inactive, hidden by scale, off the screen) or nothing under the point answered.
    bool TapNode(Node& node);
    // The node whose component answered the last tap.
    Node* LastTapped() const { return lastTapped_.lock().get(); }
    // The topmost node that catches the pointer at this point.
    Node* HitNode(Vec2 canvas);

    // Keyboard input goes to the focused component (an input field).
    void SetFocus(Component* component);
    Component* Focus() const;
    void TextInput(const std::string& utf8);
    void TextEditing(const std::string& composition);
    void Key(EditKey key);

    // App notifications, passed to every component of both roots.
    void NotifyPause(bool paused);
    // Whether the app is in the background now, for components made while it is.
    bool Paused() const { return paused_; }
    void NotifyQuit();
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

private:
    void StartAndUpdate(Node& node, double dt);
    void Draw(Node& node, const Affine2D& parentMap, float parentOpacity, DrawList& list, bool clipped, Rect clip);
    void CollectHits(Node& node, Vec2 p, std::vector<Node*>& hits, bool clipped, Rect clip);
    void ForEachComponent(Node& node, const std::function<void(Component&)>& fn);
    // Whether one node is the other or lies inside it.
    static bool OnOneBranch(const Node* a, const Node* b);
    Component* FindUp(Node* node, const std::function<bool(Component&)>& accept);

    std::shared_ptr<Node> sceneRoot_;
    std::shared_ptr<Node> persistentRoot_;
    Scheduler scheduler_;
    std::unordered_map<std::type_index, std::shared_ptr<EngineService>> services_;
    std::vector<std::shared_ptr<EngineService>> serviceOrder_;
    double time_ = 0;
    double lastDt_ = 0;
    bool paused_ = false;
    std::uint64_t frame_ = 0;

    std::weak_ptr<Node> pressed_;
    Vec2 pressPos_{};
    Vec2 lastPointer_{};
    double lastPointerTime_ = 0;
    Vec2 velocity_{};
    bool dragging_ = false;
    Component* dragTarget_ = nullptr;
    std::weak_ptr<Node> dragNode_;
    std::weak_ptr<Node> lastTapped_;
    Component* focus_ = nullptr;
    std::weak_ptr<Node> focusNode_;
    bool quitRequested_ = false;
};

}  // namespace quistel
