/*
 * Loads the task progress and the rewarded main task ids from storage at start-up, and writes each
 * back when its save method is called.
 */
#include "progress/TaskModel.h"

#include "core/IStorage.h"

namespace quistel {

void TaskModel::OnInit() {
    storage_ = GetContainer().GetUtility<IStorage>();
    // The key is tested first so that a first run stays without a value, not with an empty map.
    if (storage_->LoadValue("NormalTskDic")) normalTskDic_ = storage_->Load("NormalTskDic", NormalTskDicType{});
    mainTskRewardedIds_ = storage_->Load("MainTskRewardedIds", mainTskRewardedIds_);
}

void TaskModel::SaveNormalTskDic() {
    if (normalTskDic_) storage_->Save("NormalTskDic", *normalTskDic_);
}

void TaskModel::SaveMainTskRewardedIds() { storage_->Save("MainTskRewardedIds", mainTskRewardedIds_); }

}  // namespace quistel
