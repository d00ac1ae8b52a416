#pragma once

#include <optional>
#include <string>
#include <vector>

#include "arch/GameContainer.h"
#include "arch/ObservableValue.h"
#include "core/OrderedMap.h"
#include "story/SingleChapterData.h"

namespace quistel {

using ChapterDictType = OrderedMap<std::string, SingleChapterData>;
using RedDictType = OrderedMap<std::string, std::vector<int>>;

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
    virtual void SetOneChapterIndex(const std::string& belong, const std::string& part) = 0;
    virtual void SetChapterIndex(int belong) = 0;
    virtual int GetChapterIndex() const = 0;
    virtual void AddRedEvent(int typeId, int goodsId) = 0;
    virtual void RemoveRedEvent(int typeId) = 0;
    virtual const std::vector<int>* GetOneRedListData(int typeId) const = 0;
    // Writes the whole chapter map to the save.
    virtual void SaveChapter() = 0;
};

}  // namespace quistel
