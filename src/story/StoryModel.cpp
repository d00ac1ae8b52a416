/*
 * Keeps the player's story progress and decides which chapters and levels are open. OnInit loads
 * the chapter records, the current chapter, the unlocked side stories and the red dots, each under
 * its own storage key, and has to run before anything that saves. Changing a record through
 * GetOneChapterDict does not save it; the caller follows with SaveChapter, as SetFlowerCommand
 * does. Positions given to GetLevel and IsLevelOpen count from 0, while parts and JumpTo count
 * from 1.
 */
#include "story/StoryModel.h"

#include <algorithm>
#include <charconv>

#include "config/LoadingChapterConf.h"
#include "core/IStorage.h"
#include "platform/Log.h"

namespace quistel {

void StoryModel::OnInit() {
    storage_ = GetContainer().GetUtility<IStorage>();
    chapter_ = storage_->Load("Chapter", chapter_);
    chapterIndex_.SetValueWithoutEvent(storage_->Load("ChapterIndex", chapterIndex_.Value()));
    unlockFbIds_ = storage_->Load("UnlockFbIds", unlockFbIds_);
    redDict_ = storage_->Load("RedDict", redDict_);
    // Registered after the load, so only later changes of the current chapter are written back.
    chapterIndex_.Register([this](const int& value) { storage_->Save("ChapterIndex", value); });
}

void StoryModel::AddNpcFbStory(int fbId) {
    if (std::find(unlockFbIds_.begin(), unlockFbIds_.end(), fbId) == unlockFbIds_.end())
        unlockFbIds_.push_back(fbId);
    storage_->Save("UnlockFbIds", unlockFbIds_);
}

// Never fails: an unknown chapter gets a fresh record with no passes and JumpTo 1. That makes even
// a lookup through here add to the chapters, which the const methods avoid by using find.
SingleChapterData& StoryModel::GetOneChapterDict(const std::string& belong) {
    if (auto* record = chapter_.find(belong)) return *record;
    chapter_.insert(belong, SingleChapterData{});
    return *chapter_.find(belong);
}

// True means the level has not been passed yet, so ask before SetFlowerCommand records the pass.
bool StoryModel::IsOnePass(const std::string& belong, const std::string& part) {
    return !GetOneChapterDict(belong).PassPart.contains(part);
}

void StoryModel::SetOneChapterIndex(const std::string& belong, const std::string& part) {
    int jumpTo = 1;
    const char* end = part.data() + part.size();
    // A replay of a passed level ends behind the pointer; it must not send the player back. A
    // pointer that names no level of the chapter (fewer levels in the tables now, a damaged
    // save) would leave next and quick play with nothing to start, so it is not kept.
    if (std::from_chars(part.data(), end, jumpTo).ec == std::errc{}) {
        auto& record = GetOneChapterDict(belong);
        int chapter = 0;
        const bool namesALevel =
            std::from_chars(belong.data(), belong.data() + belong.size(), chapter).ec ==
                std::errc{} &&
            record.JumpTo > 0 && GetLevel(chapter, record.JumpTo - 1) != nullptr;
        // With JumpTo at 5, a replay of level 2 asks for 3 and the pointer stays at 5. If the
        // chapter has only four levels, 5 names none and 3 is taken.
        record.JumpTo = namesALevel ? std::max(record.JumpTo, jumpTo) : jumpTo;
    }
    SaveChapter();
}

void StoryModel::SaveChapter() { storage_->Save("Chapter", chapter_); }

void StoryModel::AddRedEvent(int typeId, int goodsId) {
    redDict_[std::to_string(typeId)].push_back(goodsId);
    storage_->Save("RedDict", redDict_);
}

void StoryModel::RemoveRedEvent(int typeId) {
    redDict_.erase(std::to_string(typeId));
    storage_->Save("RedDict", redDict_);
}

const std::vector<int>* StoryModel::GetOneRedListData(int typeId) const { return redDict_.find(std::to_string(typeId)); }

int StoryModel::GetChapterPoints(const std::string& belong) const {
    const auto* record = chapter_.find(belong);
    if (record == nullptr) return 0;
    int sum = 0;
    for (const auto& [part, rating] : record->PassPart) sum += FlowerPoints(rating);
    return sum;
}

// Index grows by one for each level passed for the first time, so position 3, the fourth level,
// opens after three different passes. The first level needs no record.
bool StoryModel::IsLevelOpen(const std::string& belong, int position) const {
    if (position <= 0) return true;
    const auto* record = chapter_.find(belong);
    return record != nullptr && record->Index >= position;
}

// Main chapters, with Plot_Fb 1, open by flat level; others open once their id is in the unlocked
// list.
bool StoryModel::IsChapterOpen(const ChapterConfig& chapter, int flatLevel) const {
    if (chapter.Plot_Fb == 1) return flatLevel >= chapter.SceneValue;
    return IsSideStory(chapter.Id);
}

bool StoryModel::IsSideStory(int belong) const {
    return std::find(unlockFbIds_.begin(), unlockFbIds_.end(), belong) != unlockFbIds_.end();
}

// Takes the first match in the table's order, so rows must be sorted by rising Id for it to be the
// nearest chapter.
const ChapterConfig* StoryModel::FindNextMainChapter(int belong) const {
    for (const auto& [row, chapter] : LoadingChapterConf::Instance().ChapterConfigDict)
        if (chapter && chapter->Id > belong && chapter->Plot_Fb == 1) return chapter.get();
    return nullptr;
}

// In a chapter of eight levels, part 8 is the last and part 7 is not. A chapter without levels
// counts as finished, so AdvanceChapter does not point into it.
bool StoryModel::IsLastLevel(int belong, int part) const {
    const auto* levels = LoadingChapterConf::Instance().GroupConfigDictById.find(belong);
    if (levels == nullptr) return true;
    return part >= static_cast<int>(levels->size());
}

const GroupConfig* StoryModel::GetLevel(int belong, int position) const {
    const auto* levels = LoadingChapterConf::Instance().GroupConfigDictById.find(belong);
    if (levels == nullptr || position < 0 || position >= static_cast<int>(levels->size())) return nullptr;
    return (*levels)[static_cast<std::size_t>(position)].get();
}

const GroupConfig* StoryModel::GetJumpToLevel() {
    const int belong = GetChapterIndex();
    int position = 0;
    // With no records at all the first level is used and no record is made.
    if (!chapter_.empty()) position = GetOneChapterDict(std::to_string(belong)).JumpTo - 1;
    const GroupConfig* level = GetLevel(belong, position);
    if (level == nullptr) Log::Get().error("第{}章没有第{}关", belong, position + 1);
    return level;
}

// Called after a pass with the part just finished. The pointer moves within the chapter while
// levels remain; after the last one, only an unlocked next chapter changes anything, and the other
// results leave the progress as it was.
ChapterAdvance StoryModel::AdvanceChapter(int belong, int part, int flatLevel) {
    if (!IsLastLevel(belong, part)) {
        SetOneChapterIndex(std::to_string(belong), std::to_string(part + 1));
        return ChapterAdvance::NextLevel;
    }
    // Checked before the search for a main chapter, which compares ids only and could otherwise
    // lead from a side story into a main chapter with a higher id.
    if (IsSideStory(belong)) return ChapterAdvance::SideStoryEnd;
    const ChapterConfig* next = FindNextMainChapter(belong);
    if (next == nullptr) return ChapterAdvance::NoNextChapter;
    if (flatLevel < next->SceneValue) return ChapterAdvance::NextChapterLocked;
    // Asking for level 1 does not undo progress: a next chapter already at level 4 keeps its
    // pointer, as SetOneChapterIndex takes the larger of the two.
    SetOneChapterIndex(std::to_string(next->Id), "1");
    SetChapterIndex(next->Id);
    return ChapterAdvance::NextChapterUnlocked;
}

}  // namespace quistel
