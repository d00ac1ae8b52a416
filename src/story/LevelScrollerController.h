#pragma once

#include <string>
#include <vector>

#include "arch/Unregister.h"
#include "config/ChatExtendData.h"
#include "engine/Component.h"
#include "story/ChapterBaseCellView.h"
#include "story/LevelCellData.h"

namespace quistel {

class Label;
class Node;
class ScrollList;

// The level window's list: the chapter's levels with their flowers and locks, scrolled to the
// level the player is at; an open level starts its chat for one stamina point.
class LevelScrollerController : public Component {
  public:
    static constexpr double kJumpSeconds = 0.5;

    std::vector<LevelCellData> _data;
    ScrollList* scroller = nullptr;
    std::string cellViewPrefab = "LevelCellView";
    Label* titleText = nullptr;
    float cellSize = 150;
    LevelList _list;
    SingleChapterData* _dict = nullptr;

    void Start() override;
    void OnDestroy() override;

    void SetData(const LevelList& list, const std::string& titleName, SingleChapterData* dict);
    void LoadContent();
    void Refresh();
    // Spends a stamina point and starts the level's chat, or offers the stamina video.
    void OpenChat(const ChatExtendData& data);

    int GetNumberOfCells() const;
    float GetCellSize(int dataIndex) const;
    Node* GetCellView(ScrollList& list, int dataIndex);

  private:
    void Bind();
    bool bound_ = false;
    bool started_ = false;
    UnregisterList listeners_;
};

}  // namespace quistel
