#include "house/UnlockNpcCommand.h"

#include <algorithm>
#include <string>

#include "house/IBagSystem.h"
#include "house/INpcModel.h"
#include "house/NpcProgress.h"
#include "house/NpcUnlockWindow.h"
#include "platform/Log.h"
#include "story/IStoryModel.h"
#include "story/UpdateBookRedPointCommand.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

constexpr int kUnlocked = 1;
constexpr int kNewSideStoryRedType = 4;

}  // namespace

void UnlockNpcCommand::OnExecute() {
    auto& game = GetContainer();
    auto* npcs = game.GetModel<INpcModel>();
    auto* bag = game.GetSystem<IBagSystem>();
    auto* story = game.GetModel<IStoryModel>();
    if (npcs == nullptr || bag == nullptr || story == nullptr) return;
    // A second tap on a card that has just unlocked must not take the pieces again.
    if (npcs->GetNpcStatus(mInfo.Id) == kUnlocked) {
        Log::Get().info("角色{}已解锁", mInfo.Id);
        return;
    }
    const int needed = NpcProgress::Needed(mInfo);
    if (needed > 0 && !bag->ReduceGoods(mInfo.CallreqItem, needed)) {
        Log::Get().info("角色{}的碎片不足，需要{}个{}", mInfo.Id, needed, mInfo.CallreqItem);
        return;
    }
    // An entry of another status (a broken save) would be kept by the unlock, and the pieces
    // just taken would buy nothing: it goes first.
    const std::string key = std::to_string(mInfo.Id);
    if (const int* stale = npcs->NpcDict().find(key)) {
        Log::Get().warn("角色{}的存档状态{}无效，按未解锁处理", mInfo.Id, *stale);
        npcs->NpcDict().erase(key);
    }
    npcs->UnlockNpc(mInfo.Id, kUnlocked);
    const auto& opened = story->UnlockFbIds();
    const bool newStory = std::find(opened.begin(), opened.end(), mInfo.FbId) == opened.end();
    story->AddNpcFbStory(mInfo.FbId);
    if (newStory) story->AddRedEvent(kNewSideStoryRedType, mInfo.FbId);
    game.SendCommand(UpdateBookRedPointCommand(0));

    auto& windows = WindowManager::Instance();
    windows.OpenWindow(WindowType::NpcUnlockWindow);
    if (auto* card = windows.GetWindow<NpcUnlockWindow>(WindowType::NpcUnlockWindow))
        card->SetData(mInfo.Name, mInfo.Desc, mInfo.Icon2);
}

}  // namespace quistel
