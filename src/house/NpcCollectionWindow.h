#pragma once

#include <memory>
#include <vector>

#include "arch/Unregister.h"
#include "config/NpcConfig.h"
#include "ui/BaseWindow.h"

namespace quistel {

class Node;
class ScrollList;

// Every character in table order, one card each, built afresh whenever the window shows.
class NpcCollectionWindow : public BaseWindow {
  public:
    static constexpr const char* kListPath = "SafeArea/Scroll View/Viewport";
    static constexpr const char* kCellPath = "SafeArea/Scroll View/Viewport/Content/NpcCell";
    // Clears the character dot of the lobby's book.
    static constexpr int kRedType = 1;

    void RegisterUIEvent() override;
    void OnEnable() override;
    void OnAddListener() override;
    void OnRemoveListener() override;

    // The list on the open instance, or nothing.
    ScrollList* List() const;

  private:
    struct Entry {
        std::shared_ptr<const NpcConfig> info;
        float story = 0;
    };

    Node* CellView(ScrollList& list, int index);
    void RefreshCards();
    void OpenDetail(const NpcConfig& info, float p);
    void Back();

    std::vector<Entry> entries_;
    UnregisterList listeners_;
};

}  // namespace quistel
