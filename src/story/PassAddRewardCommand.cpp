/*
 * Pays one reward: the item's type picks the receiver, which is the decoration commands, the bag
 * or the player's money. ForItem turns an item id into that type from the item table, and
 * OnExecute does the paying. Decorations and pieces that get through leave a red dot in the story
 * model, then have the book's dots refreshed; gold and refused rewards return before that point.
 */
#include "story/PassAddRewardCommand.h"

#include <algorithm>

#include "config/LoadingChapterConf.h"
#include "core/IPlayerBaseSystem.h"
#include "house/AddSmallFurnitureAndBuffCommand.h"
#include "house/IBagSystem.h"
#include "house/InitTwoDCommand.h"
#include "house/ISmallFurnitureModel.h"
#include "house/UpdateFurnitureBuffToDiscountEvent.h"
#include "platform/Log.h"
#include "story/IStoryModel.h"
#include "story/UpdateBookRedPointCommand.h"

namespace quistel {

namespace {

constexpr int kMoneyId = 10000;
constexpr int kSmallFurniture = 1;
constexpr int kNpcPieces = 2;
constexpr int kSpecialPieces = 3;
constexpr int kCurrency = 4;

}  // namespace

// The gold id is tested before the table, so gold needs no table row. An id with no row, or with
// an empty one, becomes type 0, which OnExecute logs and drops.
PassAddRewardCommand PassAddRewardCommand::ForItem(int itemId, int count) {
    if (itemId == kMoneyId) return PassAddRewardCommand(kCurrency, itemId, count);
    const auto* item = LoadingChapterConf::Instance().ItemConfigDictById.find(itemId);
    const int type = item != nullptr && *item ? (*item)->Type : 0;
    return PassAddRewardCommand(type, itemId, count);
}

void PassAddRewardCommand::OnExecute() {
    auto& game = GetContainer();
    // Gold never goes into the bag, whatever type a table gives it.
    const int type = mItemId == kMoneyId ? kCurrency : mRewardType;
    // Decorations are exempt because their branch never reads the count; for the rest, zero or
    // less stops here.
    if (type != kSmallFurniture && mCount <= 0) {
        Log::Get().warn("奖励数量无效: {} x {}", mItemId, mCount);
        return;
    }
    // The dot types are numbered apart from the reward types: reward 1 gives dot 3, 2 gives 1 and
    // 3 gives 2.
    int redType = 0;
    switch (type) {
        case kSmallFurniture: {
            game.SendCommand(AddSmallFurnitureAndBuffCommand(mItemId));
            // A decoration the table does not know was refused: no dot for what is not owned.
            auto* owned = game.GetModel<ISmallFurnitureModel>();
            if (owned == nullptr || std::find(owned->SmallFurnitureList().begin(), owned->SmallFurnitureList().end(),
                                              mItemId) == owned->SmallFurnitureList().end())
                return;
            // The house puts the new decoration on its furniture.
            game.SendCommand(InitTwoDCommand());
            game.SendEvent(UpdateFurnitureBuffToDiscountEvent{});
            redType = 3;
            break;
        }
        case kNpcPieces:
        case kSpecialPieces:
            if (auto* bag = game.GetSystem<IBagSystem>()) bag->AddGoods(mItemId, mCount);
            redType = type == kNpcPieces ? 1 : 2;
            break;
        case kCurrency:
            if (auto* player = game.GetSystem<IPlayerBaseSystem>()) player->AddMoney(mCount, false);
            return;
        default:
            Log::Get().warn("未知的奖励类型: {} (物品 {})", mRewardType, mItemId);
            return;
    }
    if (auto* story = game.GetModel<IStoryModel>()) story->AddRedEvent(redType, mItemId);
    game.SendCommand(UpdateBookRedPointCommand(0));
}

}  // namespace quistel
