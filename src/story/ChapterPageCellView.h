#pragma once

#include <memory>
#include <string>

#include "story/ChapterBaseCellView.h"

namespace quistel {

class Label;
class Node;
class Slider;

// A chapter card: picture, title, honour tags, the lock, and either the relationship title
// with the points earned (main chapters) or the character's description (side stories).
class ChapterPageCellView : public ChapterBaseCellView {
  public:
    static constexpr const char* kLockedTip = "通关主线剧情，收集角色线索后可解锁";
    // A main chapter opens with the flat's level; {} is the level it needs.
    static constexpr const char* kMainLockedTip = "房屋等级达到{}级后解锁";
    static constexpr int kTagSlots = 3;

    void SetData(std::shared_ptr<const ChapterConfig> info, const LevelList& list) override;
    // The open button: hands the chapter's levels, title and record to the delegate.
    void OpenLevelPage();
    // The locked card: says what opens it.
    void Tips();
    std::string LockedTip() const;

    void OnEnable() override;

    Node* title = nullptr;
    Node* lockBox = nullptr;
    Label* effort = nullptr;
    Node* descImage = nullptr;
    Node* halfbodyicon = nullptr;
    Node* effortBg = nullptr;
    Node* redPoint = nullptr;
    LevelList _list;
    std::string _titleName;
    SingleChapterData* _sin = nullptr;
    std::shared_ptr<const ChapterConfig> Info;
    // The chapter's points.
    int SumNum = 0;
    Node* mHonourBlock = nullptr;
    Label* mLvText = nullptr;
    Slider* mReward = nullptr;

  private:
    // Finds the parts by name and binds the buttons, once.
    void Bind();
    bool bound_ = false;
};

}  // namespace quistel
