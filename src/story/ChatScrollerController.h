#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "story/ChatCellData.h"

namespace quistel {

class Node;
class ScrollList;

// Feeds the chat's recycling list: the rows, the height of each and a view for the rows in
// sight. Each row is measured once, as it is added, in a view as wide as the list (and every
// row again when the list's width has changed), so rows far outside the view have their true
// height too; the list then adds the row's height and jumps to the newest row.
class ChatScrollerController : public Component {
  public:
    explicit ChatScrollerController(ScrollList* list = nullptr);

    void AddNewRow(ChatCellData data);
    void CleanAll();

    // The list's data-source callbacks.
    int GetNumberOfCells() const;
    float GetCellViewSize(int dataIndex) const;
    Node* GetCellView(ScrollList& list, int dataIndex);

    const std::vector<ChatCellData>& Data() const { return _data; }
    ScrollList* Scroller() const { return scroller; }

    void Start() override;

    ScrollList* scroller = nullptr;
    std::string myChatCellViewPrefab = "ChatCellMy";
    std::string otherChatCellViewPrefab = "ChatCellOther";
    std::string narrationChatCellViewPrefab = "ChatCellNarration";

  private:
    // Takes the list's data source once (at start, or at the first row if that comes first).
    void Attach();
    // Writes the row's sizes, measured in a view the list lends for it.
    void Measure(int dataIndex);
    // Measures every row when the list is not as wide as when they were measured; true then.
    bool MeasureAllAtNewWidth();

    std::vector<ChatCellData> _data;
    bool _calculateLayout = false;
    bool attached_ = false;
    // The list's width the rows were measured at; none yet.
    float measuredWidth_ = -1;
};

}  // namespace quistel
