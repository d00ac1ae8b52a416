#pragma once

#include <memory>
#include <string>
#include <vector>

#include "arch/Unregister.h"
#include "engine/Component.h"
#include "story/ChapterBaseCellView.h"
#include "story/ChapterData.h"

namespace quistel {

class Node;
class ScrollList;
class Toggle;

// The chapter window's list: chapter cards of the main story or of the side stories, each
// tab closed by a marker. It rebuilds whenever the player comes back from a level.
class ChapterPage : public Component {
  public:
    static constexpr float kCellSize = 181;
    static constexpr int kMainTab = 1;
    static constexpr int kSideTab = 2;
    // The chapter that is never listed.
    static constexpr int kHiddenChapter = 1;
    // The red-dot list of newly unlocked side stories.
    static constexpr int kSideStoryRedType = 4;

    std::string cellPrefab = "ChapterPageCellView";
    std::string cellPrefab2 = "ChapterPageItemMarking";
    ScrollList* myScroller = nullptr;
    Toggle* normalToggle = nullptr;
    Toggle* specialToggle = nullptr;
    Node* arrow1Image = nullptr;
    Node* arrow2Image = nullptr;
    std::vector<ChapterData> _data;
    int _toggleIndex = kMainTab;
    int _afterIndex = kMainTab;
    Node* _redPoint = nullptr;

    void Start() override;
    void OnDestroy() override;

    void SpawnLevel();
    // Back at the first entry with the list rebuilt from the models.
    void Refresh();
    // Bound to both tabs' change; the tab that is on decides.
    void ToggleEvent(bool on);
    void CellStartGameBtnClicked(const LevelList& list, const std::string& titleName,
                                 SingleChapterData* singleChapterData);

    int GetNumberOfCells() const;
    float GetCellSize(int dataIndex) const;
    Node* GetCellView(ScrollList& scroller, int dataIndex);

  private:
    // Finds the parts of the screen by name.
    void Bind();
    UnregisterList listeners_;
};

}  // namespace quistel
