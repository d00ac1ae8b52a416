#include "story/StoryModel.h"

#include <algorithm>
#include <charconv>

#include "save/IStorage.h"

namespace quistel {

void StoryModel::OnInit() {
    storage_ = GetContainer().GetUtility<IStorage>();
    chapter_ = storage_->Load("Chapter", chapter_);
    chapterIndex_.SetValueWithoutEvent(storage_->Load("ChapterIndex", chapterIndex_.Value()));
    unlockFbIds_ = storage_->Load("UnlockFbIds", unlockFbIds_);
    redDict_ = storage_->Load("RedDict", redDict_);
    chapterIndex_.Register([this](const int& value) { storage_->Save("ChapterIndex", value); });
}

void StoryModel::AddNpcFbStory(int fbId) {
    if (std::find(unlockFbIds_.begin(), unlockFbIds_.end(), fbId) == unlockFbIds_.end())
        unlockFbIds_.push_back(fbId);
    storage_->Save("UnlockFbIds", unlockFbIds_);
}

SingleChapterData& StoryModel::GetOneChapterDict(const std::string& belong) {
    if (auto* record = chapter_.find(belong)) return *record;
    chapter_.insert(belong, SingleChapterData{});
    return *chapter_.find(belong);
}

bool StoryModel::IsOnePass(const std::string& belong, const std::string& part) {
    return !GetOneChapterDict(belong).PassPart.contains(part);
}

void StoryModel::SetOneChapterIndex(const std::string& belong, const std::string& part) {
    int jumpTo = 1;
    const char* end = part.data() + part.size();
    if (std::from_chars(part.data(), end, jumpTo).ec == std::errc{}) GetOneChapterDict(belong).JumpTo = jumpTo;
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

}  // namespace quistel
