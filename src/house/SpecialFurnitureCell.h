#pragma once

#include <functional>
#include <string>

#include "arch/GameContainer.h"
#include "arch/Unregister.h"
#include "engine/Component.h"
#include "engine/TweenSequence.h"

namespace quistel {

class Node;

// One special piece in the collection: its picture, name, level and fragments. While it
// cannot be assembled the mask shows its lock; once the fragments are there the mask lights
// up and a tap assembles it; an assembled piece opens its detail.
class SpecialFurnitureCell : public Component, public IBelongToContainer {
  public:
    static constexpr const char* kLevelText = "{0}级";
    static constexpr const char* kUnavailableText = "暂未开放";

    ~SpecialFurnitureCell() override;

    GameContainer& GetContainer() const override;

    // Binds the cell to piece `name` and draws it.
    void InitData(const std::string& name);

    // Asked with the piece's name when the cell wants its detail shown.
    std::function<void(const std::string&)> onDetail;

    const std::string& Name() const { return name_; }
    // Which part of the mask shows: 0 none (assembled), 1 the lock, 2 ready to assemble.
    int MaskState() const { return maskState_; }
    float BarShare() const { return barShare_; }

    void OnDestroy() override;

  private:
    void Bind();
    void SetMask(int state);
    void SetBar(float share);

    std::string name_;
    int maskState_ = 0;
    float barShare_ = 0;
    bool bound_ = false;
    bool missingLogged_ = false;
    Node* mask_ = nullptr;
    Node* light_ = nullptr;
    Node* fill_ = nullptr;
    TweenSequence pulse_;
    UnregisterList listeners_;
};

}  // namespace quistel
