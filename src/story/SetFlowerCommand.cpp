#include "story/SetFlowerCommand.h"

#include "core/IPlayerBaseSystem.h"
#include "story/IStoryModel.h"

namespace quistel {

namespace {

constexpr int kSkipped = 1;
constexpr int kEqEnding = 3;
constexpr int kIqEnding = 4;
constexpr int kBothEndings = 6;

void GrantAttributePoint(IPlayerBaseSystem* player, int value) {
    if (player == nullptr) return;
    if (value == kEqEnding) player->AddEq(1);
    if (value == kIqEnding) player->AddIq(1);
}

}  // namespace

void SetFlowerCommand::OnExecute() {
    auto* story = GetContainer().GetModel<IStoryModel>();
    auto* player = GetContainer().GetSystem<IPlayerBaseSystem>();
    if (story == nullptr) return;
    story->RandomPass().SetValue(story->RandomPass().Value() + 1);

    auto& record = story->GetOneChapterDict(mBelong);
    if (int* earlier = record.PassPart.find(mPart)) {
        const int a = *earlier;
        // A skip over a level already passed with an ending would otherwise count as a second
        // ending; the earlier, better rating stays and nothing is gained.
        const bool skipOverEnding = mValue == kSkipped && a != kSkipped;
        if (a == mValue || a == 0 || a == kBothEndings || skipOverEnding) return;
        *earlier = a == kSkipped ? mValue : kBothEndings;
        GrantAttributePoint(player, mValue);
        story->CollectHeart().SetValue(story->CollectHeart().Value() + 1);
    } else {
        GrantAttributePoint(player, mValue);
        record.PassPart.insert(mPart, mValue);
        record.Index += 1;
        story->CollectHeart().SetValue(story->CollectHeart().Value() + (mValue == kSkipped ? 1 : 2));
    }
    // The chapter's JumpTo only moves when a later level or chapter follows; a pass at the end
    // of a chapter must reach the save all the same, or it is lost at the next start.
    story->SaveChapter();
}

}  // namespace quistel
