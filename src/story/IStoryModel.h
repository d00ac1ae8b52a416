#pragma once

#include <optional>
#include <string>
#include <vector>

#include "arch/GameContainer.h"
#include "arch/ObservableValue.h"
#include "base/OrderedMap.h"
#include "story/SingleChapterData.h"

namespace quistel {

struct ChapterConfig;
struct GroupConfig;

using ChapterDictType = OrderedMap<std::string, SingleChapterData>;
using RedDictType = OrderedMap<std::string, std::vector<int>>;

// Where the story goes after a level has been passed or skipped.
enum class ChapterAdvance {
    // The chapter's next level is now its JumpTo level.
    NextLevel,
    // The last level of a main chapter: the next main chapter is open and current.
    NextChapterUnlocked,
    // The last level of a main chapter whose successor needs a higher flat level.
    NextChapterLocked,
    // The last level of the last main chapter.
    NoNextChapter,
    // The last level of a side story.
    SideStoryEnd,
};

class IStoryModel : public IModel {
public:
    virtual ChapterDictType& Chapter() = 0;
    virtual ObservableValue<int>& ChapterIndex() = 0;
    virtual std::vector<int>& UnlockFbIds() = 0;
    virtual RedDictType& RedDict() = 0;
    virtual ObservableValue<int>& RandomPass() = 0;
    virtual ObservableValue<int>& CollectHeart() = 0;

    virtual void AddNpcFbStory(int fbId) = 0;
    virtual ChapterDictType& GetChapterDataDict() = 0;
    // The chapter's record, made (and not yet saved) when it is asked for the first time.
    virtual SingleChapterData& GetOneChapterDict(const std::string& belong) = 0;
    // True while the level has never been passed: the coming pass is its first.
    virtual bool IsOnePass(const std::string& belong, const std::string& part) = 0;
    // Moves the chapter's JumpTo on to level `part`; it never moves back. Saves the chapters.
    virtual void SetOneChapterIndex(const std::string& belong, const std::string& part) = 0;
    virtual void SetChapterIndex(int belong) = 0;
    virtual int GetChapterIndex() const = 0;
    virtual void AddRedEvent(int typeId, int goodsId) = 0;
    virtual void RemoveRedEvent(int typeId) = 0;
    virtual const std::vector<int>* GetOneRedListData(int typeId) const = 0;
    // Writes the whole chapter map to the save.
    virtual void SaveChapter() = 0;

    // Flowers (level cards, chapter points) and stars (pass window) a rating is worth:
    // 1 -> 1, 2 -> 3, 3 -> 2, 4 -> 2, anything else -> 3.
    static int FlowerPoints(int rating) {
        switch (rating) {
            case 1: return 1;
            case 3:
            case 4: return 2;
            default: return 3;
        }
    }
    // The sum of the flower points of every level recorded in the chapter (0 without a record).
    virtual int GetChapterPoints(const std::string& belong) const = 0;
    // Level at `position` (from 0) of a chapter's list is open when the chapter's Index has
    // reached it; the first level is always open.
    virtual bool IsLevelOpen(const std::string& belong, int position) const = 0;
    // A main chapter opens with the flat level, a side story when its character is unlocked.
    virtual bool IsChapterOpen(const ChapterConfig& chapter, int flatLevel) const = 0;
    // Whether the chapter is an unlocked side story (its id in UnlockFbIds).
    virtual bool IsSideStory(int belong) const = 0;

    // Story-table questions the progress rules ask.
    // The first main chapter after `belong` in table order, or nothing.
    virtual const ChapterConfig* FindNextMainChapter(int belong) const = 0;
    // Whether `part` is the last level of the chapter's level list (also when the chapter has
    // no levels at all, so that nothing advances past a broken table).
    virtual bool IsLastLevel(int belong, int part) const = 0;
    // The level at `position` (from 0) of a chapter's list, or nothing.
    virtual const GroupConfig* GetLevel(int belong, int position) const = 0;
    // The level that next and quick play start: the current chapter's JumpTo level (its first
    // level while the player has no chapter records). Nothing when the tables lack it.
    virtual const GroupConfig* GetJumpToLevel() = 0;

    // After a pass or a skip of level `part` of chapter `belong`: moves the chapter's JumpTo to
    // the next level, or at a chapter's end opens and selects the next main chapter when the
    // flat level allows it. Saves what it changes.
    virtual ChapterAdvance AdvanceChapter(int belong, int part, int flatLevel) = 0;
};

}  // namespace quistel
