/*
 * Shows or hides the red dot on a chapter button. Start publishes the button through Ins and runs
 * UpdateRed, which looks for a goal whose chapter has enough points and whose reward is unclaimed.
 * totalNum keeps the points of each chapter asked for in that pass, as several goals may share a
 * chapter.
 */
#include "story/ChooseLvlBtnSc.h"

#include <algorithm>
#include <string>

#include "config/LoadingGameConf.h"
#include "core/QuistelGame.h"
#include "progress/ITaskModel.h"
#include "story/IStoryModel.h"
#include "ui/RedPointSc.h"

namespace quistel {

void ChooseLvlBtnSc::Start() {
    Ins = this;
    UpdateRed();
}

void ChooseLvlBtnSc::OnDestroy() {
    // Another button may have taken Ins since, and must keep it.
    if (Ins == this) Ins = nullptr;
}

void ChooseLvlBtnSc::UpdateRed() {
    auto& game = QuistelGame::Interface();
    auto* story = game.GetModel<IStoryModel>();
    // Without chapter data the dot stays as it was.
    if (story == nullptr || story->GetChapterDataDict().empty()) return;
    // Points may have changed since the last pass, and getTotalNum would return the old totals.
    totalNum.clear();
    auto* tasks = game.GetModel<ITaskModel>();
    const std::vector<int> none;
    const auto& rewarded = tasks != nullptr ? tasks->MainTskRewardedIds() : none;
    for (const auto& [row, task] : LoadingGameConf::Instance().MainTskCfgs) {
        if (!task) continue;
        const bool claimed = std::find(rewarded.begin(), rewarded.end(), task->Id) != rewarded.end();
        if (getTotalNum(task->CheckPoint) >= task->Star && !claimed) {
            RedPointSc::Instance().ShowRedPoint(GetNode());
            return;
        }
    }
    RedPointSc::Instance().HideRedPoint(GetNode());
}

int ChooseLvlBtnSc::getTotalNum(int chaperNum) {
    if (auto it = totalNum.find(chaperNum); it != totalNum.end()) return it->second;
    auto* story = QuistelGame::Interface().GetModel<IStoryModel>();
    const int points = story != nullptr ? story->GetChapterPoints(std::to_string(chaperNum)) : 0;
    totalNum.emplace(chaperNum, points);
    return points;
}

}  // namespace quistel
