/*
 * Keeps the story progress in memory behind IStoryModel: chapter data, the current chapter index,
 * unlocked ids, red-dot lists and two observable counters. Most short accessors hand out the
 * member itself by reference, so a caller's edit changes the model at once and the accessor saves
 * nothing. The chapter index can be written through SetChapterIndex or through the observable that
 * ChapterIndex returns; both reach the same value.
 */
#pragma once

#include "story/IStoryModel.h"

namespace quistel {

class IStorage;

class StoryModel : public IStoryModel {
public:
    ChapterDictType& Chapter() override { return chapter_; }
    ObservableValue<int>& ChapterIndex() override { return chapterIndex_; }
    std::vector<int>& UnlockFbIds() override { return unlockFbIds_; }
    RedDictType& RedDict() override { return redDict_; }
    ObservableValue<int>& RandomPass() override { return randomPass_; }
    ObservableValue<int>& CollectHeart() override { return collectHeart_; }

    void AddNpcFbStory(int fbId) override;
    // Returns the same object as Chapter(), so an edit made through one is seen through the other.
    ChapterDictType& GetChapterDataDict() override { return chapter_; }
    SingleChapterData& GetOneChapterDict(const std::string& belong) override;
    bool IsOnePass(const std::string& belong, const std::string& part) override;
    void SetOneChapterIndex(const std::string& belong, const std::string& part) override;
    void SetChapterIndex(int belong) override { chapterIndex_.SetValue(belong); }
    int GetChapterIndex() const override { return chapterIndex_.Value(); }
    void AddRedEvent(int typeId, int goodsId) override;
    void RemoveRedEvent(int typeId) override;
    const std::vector<int>* GetOneRedListData(int typeId) const override;
    void SaveChapter() override;

    int GetChapterPoints(const std::string& belong) const override;
    bool IsLevelOpen(const std::string& belong, int position) const override;
    bool IsChapterOpen(const ChapterConfig& chapter, int flatLevel) const override;
    bool IsSideStory(int belong) const override;
    const ChapterConfig* FindNextMainChapter(int belong) const override;
    bool IsLastLevel(int belong, int part) const override;
    const GroupConfig* GetLevel(int belong, int position) const override;
    const GroupConfig* GetJumpToLevel() override;
    ChapterAdvance AdvanceChapter(int belong, int part, int flatLevel) override;

protected:
    void OnInit() override;

private:
    // Starts null, so it must be set before code that dereferences it runs.
    IStorage* storage_ = nullptr;
    ChapterDictType chapter_;
    // Starts at 1, unlike the two counters below: a model whose index was not set yet reports
    // chapter 1.
    ObservableValue<int> chapterIndex_{1};
    std::vector<int> unlockFbIds_;
    RedDictType redDict_;
    ObservableValue<int> randomPass_{0};
    ObservableValue<int> collectHeart_{0};
};

}  // namespace quistel
