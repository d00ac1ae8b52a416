#pragma once

#include <map>
#include <memory>

#include "engine/Math.h"
#include "engine/MonoSingleton.h"

namespace quistel {

class Node;

// Red dots on buttons. Free dots wait, hidden, under "redPointCntr"; a button has at most one.
class RedPointSc : public MonoSingleton<RedPointSc> {
  public:
    static constexpr const char* kContainer = "redPointCntr";
    static constexpr const char* kTemplate = "RedPoint";
    // How far the default dot reaches past the button's top-right corner.
    static constexpr float kCornerOverhang = 5;

    void Start() override;

    // Hangs a dot on `tf` at `specialPosition`, or at its top-right corner when that is zero.
    void ShowRedPoint(Node& tf, Vec2 specialPosition = {0, 0});
    void HideRedPoint(Node& tf);
    // The dot `tf` wears, or nothing.
    Node* RedPointOf(const Node& tf);

    Node* redPointCntr = nullptr;

  private:
    struct Marked {
        std::weak_ptr<Node> button;
        std::weak_ptr<Node> dot;
    };

    void EnsureReady();
    Node* TakeFreeDot();
    // Forgets buttons and dots that were destroyed, so a new node at an old address starts clean.
    void Forget();

    std::weak_ptr<Node> container_;
    std::map<const Node*, Marked> redPoints;
};

}  // namespace quistel
