#pragma once

#include <string>

#include "engine/Math.h"

namespace quistel {

class Node;
class DrawList;

// Behaviour attached to a node. The engine calls Start once before the first Update after
// the component is enabled in an active tree, OnEnable/OnDisable as the node's activity
// changes, Update once per frame while active, and OnDestroy when the node goes.
class Component {
public:
    virtual ~Component() = default;

    Node& GetNode() const { return *node_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on a node that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update(double /*dt*/) {}
    virtual void OnDestroy() {}
    // Components that draw add their commands here, in the node's own coordinates.
    virtual void Draw(DrawList& /*list*/) const {}
    // Whether a tap on this node's rectangle stops here (a picture or a control that catches it).
    virtual bool CatchesPointer() const { return false; }
    // Taps reach the nearest component above the hit node that answers true here.
    virtual bool OnTap() { return false; }
    // Pointer travel past the tap distance goes to the nearest component above the hit node
    // that wants drags (a scroll list, a slider); positions are in canvas units.
    virtual bool WantsDrag() const { return false; }
    virtual void OnPointerDown(Vec2 /*canvasPos*/) {}
    virtual void OnDragBegin(Vec2 /*canvasPos*/) {}
    virtual void OnDrag(Vec2 /*canvasPos*/, Vec2 /*delta*/) {}
    virtual void OnDragEnd(Vec2 /*canvasPos*/, Vec2 /*velocity*/) {}
    // The mouse wheel, in lines; true when used.
    virtual bool OnScrollWheel(float /*lines*/) { return false; }
    // Children are drawn and hit only inside this node's rectangle (a scroll view's viewport).
    virtual bool ClipsChildren() const { return false; }
    // Keyboard text for the component that has the focus (an input field): committed text,
    // the IME's composition in progress, and editing keys.
    virtual void OnTextInput(const std::string& /*utf8*/) {}
    virtual void OnTextEditing(const std::string& /*composition*/) {}
    virtual void OnKey(int /*key*/) {}
    virtual void OnFocusLost() {}
    // The app went to the background (true) or came back (false); the app is quitting.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Node;
    friend class Engine;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool enabledCalled_ = false;
};

}  // namespace quistel
