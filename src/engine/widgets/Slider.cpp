/*
 * Holds one number in a range, mirrors it in the anchors of a fill and a handle child, and turns
 * pointer positions back into that number. Changes to the stored value go through Set, which
 * constrains, stores, redraws and then tells the handlers, so a handler already sees the new
 * state. Pointer input first becomes a 0 to 1 fraction of the track and then follows the same
 * path.
 */
#include "engine/widgets/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace quistel {

namespace {
bool Vertical(Slider::Direction d) {
    return d == Slider::Direction::BottomToTop || d == Slider::Direction::TopToBottom;
}
bool Reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
}  // namespace

float Slider::Constrain(float value) const {
    // std::clamp would let NaN through, so NaN and both infinities become the minimum first.
    if (!std::isfinite(value)) value = minValue_;
    value = std::clamp(value, minValue_, maxValue_);
    if (wholeNumbers) value = std::round(value);
    return value;
}

void Slider::Set(float value, bool notify) {
    float next = Constrain(value);
    bool changed = next != value_;
    value_ = next;
    UpdateVisuals();
    if (changed && notify) {
        // The shared pointer keeps the node in memory while handlers run, so the condition can
        // still be asked after one of them destroys it.
        auto node = GetNode().SharedFromThis();
        onValueChanged.InvokeWhile([&node] { return !node->IsDestroyed(); }, value_);
    }
}

void Slider::SetValue(float value) {
    Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero; it reads as 0.
    if (maxValue_ <= minValue_) return 0;
    return (value_ - minValue_) / (maxValue_ - minValue_);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetRange(float min, float max) {
    if (!std::isfinite(min) || !std::isfinite(max)) return;
    if (max < min) std::swap(min, max);
    minValue_ = min;
    maxValue_ = max;
    // A value the new range pushes aside counts as a change: 1 in a range cut to 0 to 0.5 becomes
    // 0.5 and handlers hear it.
    Set(value_, true);
}

Node* Slider::Part(const std::string& name) const {
    if (name.empty()) return nullptr;
    if (auto* found = GetNode().Find(name)) return found;
    return GetNode().FindDeep(name);
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    // Right to left at 0.25 gives t = 0.75: the fill spans 0.75 to 1 and the handle sits at 0.75.
    if (Reversed(direction)) t = 1 - t;
    const int axis = Vertical(direction) ? 1 : 0;
    auto along = [axis](Vec2& v) -> float& { return axis == 0 ? v.x : v.y; };
    if (Node* fill = Part(fillName)) {
        along(fill->anchorMin) = Reversed(direction) ? t : 0;
        along(fill->anchorMax) = Reversed(direction) ? 1 : t;
    }
    if (Node* handle = Part(handleName)) {
        along(handle->anchorMin) = t;
        along(handle->anchorMax) = t;
    }
}

void Slider::SetFromPointer(Vec2 canvasPos) {
    if (!interactable) return;
    // The handle moves inside its parent's rectangle; without a handle, the fill's parent.
    const Node* track = &GetNode();
    if (Node* handle = Part(handleName); handle != nullptr && handle->Parent() != nullptr)
        track = handle->Parent();
    else if (Node* fill = Part(fillName); fill != nullptr && fill->Parent() != nullptr)
        track = fill->Parent();
    auto map = track->WorldTransform();
    // A track scaled to nothing has no inverse to map the pointer with.
    if (std::abs(map.Determinant()) < 1e-12f) return;
    Vec2 local = map.Inverse().Apply(canvasPos);
    Vec2 size = track->RectSize();
    const bool vertical = Vertical(direction);
    float length = vertical ? size.y : size.x;
    if (length <= 0) return;
    float t = std::clamp((vertical ? local.y : local.x) / length, 0.0f, 1.0f);
    if (Reversed(direction)) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(Vec2 canvasPos) {
    SetFromPointer(canvasPos);
}

void Slider::OnDrag(Vec2 canvasPos, Vec2) {
    SetFromPointer(canvasPos);
}

}  // namespace quistel
