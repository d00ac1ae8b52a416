#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "story/ChatCellData.h"

namespace quistel {

class Node;
class ScrollList;

// Feeds the chat's recycling list: the rows, the height of each and a view for each. Every
// added row is measured together with all the others before the list is laid out, so rows
// far outside the view have their true height too; then the list jumps to the newest row.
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

    std::vector<ChatCellData> _data;
    bool _calculateLayout = false;
    bool attached_ = false;
};

}  // namespace quistel
