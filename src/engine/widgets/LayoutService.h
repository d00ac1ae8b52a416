#pragma once

#include <memory>
#include <unordered_map>

#include "engine/Engine.h"

namespace quistel {

class Node;

// Settles every active layout once a frame, after the components' updates, so whatever
// changed during the frame (text, children, sizes) is laid out before drawing.
class LayoutService : public EngineService {
  public:
    // Layout groups and fitters announce their node when enabled.
    void Track(Node& node);
    void Tick(double now, double dt) override;
    void RebuildAll();

  private:
    std::unordered_map<const Node*, std::weak_ptr<Node>> tracked_;
};

}  // namespace quistel
