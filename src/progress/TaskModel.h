/*
 * Holds task state in memory and hands it out by reference. Callers edit it in place and then call
 * the matching save; storage_ is null until OnInit, so saves must come after it.
 */
#pragma once

#include "progress/ITaskModel.h"

namespace quistel {

class IStorage;

class TaskModel : public ITaskModel {
public:
    std::optional<NormalTskDicType>& NormalTskDic() override { return normalTskDic_; }
    std::vector<int>& MainTskRewardedIds() override { return mainTskRewardedIds_; }
    void SaveNormalTskDic() override;
    void SaveMainTskRewardedIds() override;

protected:
    void OnInit() override;

private:
    IStorage* storage_ = nullptr;
    std::optional<NormalTskDicType> normalTskDic_;
    std::vector<int> mainTskRewardedIds_;
};

}  // namespace quistel
