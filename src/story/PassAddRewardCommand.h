#pragma once

#include "arch/GameContainer.h"

namespace quistel {

// Pays one level reward by item type: 1 a decoration with its buff, 2 character pieces and
// 3 special-furniture pieces into the bag, 4 gold. Decorations and pieces also get a red dot
// in the collection book.
class PassAddRewardCommand : public ICommand {
public:
    PassAddRewardCommand(int rewardType, int itemId, int count)
        : mRewardType(rewardType), mItemId(itemId), mCount(count) {}
    // The reward of an item by its type in the item table (gold is always paid as gold); an
    // item the table does not know gets type 0 and pays nothing.
    static PassAddRewardCommand ForItem(int itemId, int count);

    int mRewardType;
    int mItemId;
    int mCount;

protected:
    void OnExecute() override;
};

}  // namespace quistel
