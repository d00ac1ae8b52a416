#pragma once

#include <algorithm>
#include <string>

#include "engine/Component.h"
#include "engine/widgets/Signal.h"

namespace quistel {

class Node;

// A value between a minimum and a maximum shown by a fill child that stretches along the
// track and a handle child that sits at the value. Pressing or dragging on the track sets
// the value where the pointer is.
class Slider : public Component {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float Value() const { return value_; }
    // Clamped to [minValue, maxValue] and rounded when whole numbers are asked for; handlers
    // hear about a change only.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    // Applies a new range and keeps the value inside it.
    void SetRange(float min, float max);
    void SetMinValue(float min) { SetRange(min, std::max(min, maxValue_)); }
    void SetMaxValue(float max) { SetRange(std::min(minValue_, max), max); }
    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }

    bool wholeNumbers = false;
    bool interactable = true;
    Direction direction = Direction::LeftToRight;
    // Children by path, or by name anywhere below the slider.
    std::string fillName = "Fill";
    std::string handleName = "Handle";
    Signal<float> onValueChanged;

    // Moves the fill and the handle to the value (after the children changed).
    void UpdateVisuals();

    void OnEnable() override { UpdateVisuals(); }
    bool CatchesPointer() const override { return true; }
    bool OnTap() override { return true; }
    bool WantsDrag() const override { return interactable; }
    void OnPointerDown(Vec2 canvasPos) override;
    void OnDrag(Vec2 canvasPos, Vec2 delta) override;

  private:
    Node* Part(const std::string& name) const;
    void SetFromPointer(Vec2 canvasPos);
    float Constrain(float value) const;
    void Set(float value, bool notify);

    float minValue_ = 0;
    float maxValue_ = 1;
    float value_ = 0;
};

}  // namespace quistel
