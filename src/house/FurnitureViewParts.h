#pragma once

#include <string>
#include <string_view>

#include "engine/TweenSequence.h"

namespace quistel {

class Button;
class Label;
class Node;

// The small chores the furniture screens share: reaching a part of a template by its path,
// and the light that pulses over a piece that can be bought or assembled.
class FurnitureViewParts {
  public:
    static constexpr float kPulseLow = 0.3f;
    static constexpr double kPulseSeconds = 1;

    // The part at `path` below `root` (nothing when either is missing).
    static Node* At(Node* root, std::string_view path);
    static Label* LabelAt(Node* root, std::string_view path);
    static Button* ButtonAt(Node* root, std::string_view path);
    static void SetText(Node* root, std::string_view path, const std::string& text);
    static void SetPicture(Node* root, std::string_view path, const std::string& group,
                           const std::string& name);
    static void Show(Node* node, bool shown);
    // The bag item's picture (of the item table's group "suipian" for fragments) at `path`.
    static void SetItemPicture(Node* root, std::string_view path, int item);

    // Fades the node to 0.3 over a second and back over a second, without end; the pulse
    // belongs to the node. Stop ends it and leaves the node fully drawn.
    static TweenSequence StartPulse(Node& node);
    static void StopPulse(TweenSequence& pulse, Node* node);
};

}  // namespace quistel
