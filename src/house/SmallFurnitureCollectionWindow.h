#pragma once

#include <memory>
#include <vector>

#include "config/SmallFurniture.h"
#include "ui/BaseWindow.h"

namespace quistel {

class Node;
class ScrollList;

// The decorations on show in the flat: each one whose buff is held while the furniture it
// decorates shows the very record it was made for. A decoration of a record its slot has
// moved on from drops out.
class SmallFurnitureCollectionWindow : public BaseWindow {
  public:
    static constexpr const char* kListPath = "Panel/Scroll View/Viewport";
    static constexpr const char* kCellPath =
        "Panel/Scroll View/Viewport/Content/SmallFurnitureCell";
    // The list's height while it is empty: room for the note that says so.
    static constexpr float kEmptyListHeight = 300;
    // The red-dot kind of decorations won and not yet seen; the back button clears it.
    static constexpr int kRedType = 3;

    struct Listed {
        std::shared_ptr<const SmallFurniture> info;
        bool redFlag = false;
    };

    // What the window lists, in buff order and then table order, from the game's models.
    static std::vector<Listed> Listing();

    void RegisterUIEvent() override;
    void OnEnable() override;

    ScrollList* List() const;

  private:
    Node* CellView(ScrollList& list, int index);
    void OpenDetail(const SmallFurniture& info);
    void Back();

    std::vector<Listed> listed_;
};

}  // namespace quistel
