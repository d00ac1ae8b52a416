#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/BaseWindow.h"

namespace quistel {

class Node;
class SpecialFurnitureCell;

// The special furniture collection: one card per piece, in the pieces' order, made from the
// card inside the window's own template. Leaving it clears the lobby's special-furniture dot.
class SpecialFurnitureCollectionWindow : public BaseWindow {
  public:
    static constexpr const char* kContentPath = "SafeArea/Scroll View/Viewport/Content";
    static constexpr const char* kCellPath =
        "SafeArea/Scroll View/Viewport/Content/SpecialFurnitureCell";
    static constexpr int kRedPointKind = 2;

    void RegisterUIEvent() override;
    void OnEnable() override;

    // The cards shown, in order.
    std::vector<SpecialFurnitureCell*> Cells() const;

  private:
    void Back();
    static void OpenDetail(const std::string& key);

    // The cards of the instance on screen; a closed window's instance is gone with them.
    std::vector<std::weak_ptr<Node>> cells_;
};

}  // namespace quistel
