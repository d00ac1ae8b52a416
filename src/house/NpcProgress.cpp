/*
 * Works out a character's lock, pieces and story share from its record, the bag and the game's
 * models. Of returns a snapshot that does not follow later changes, so callers take a new one
 * after an unlock. Bar and BarText only put the snapshot's fields into display form.
 */
#include "house/NpcProgress.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "config/LoadingChapterConf.h"
#include "config/NpcConfig.h"
#include "core/QuistelGame.h"
#include "house/IBagSystem.h"
#include "house/INpcModel.h"
#include "house/MissingRecordLog.h"
#include "story/IStoryModel.h"

namespace quistel {

namespace {

constexpr int kUnlocked = 1;

// Clamping comes before rounding, so a share outside 0..1 cannot overfill a bar.
float Hundredths(float share) {
    return std::round(std::clamp(share, 0.0f, 1.0f) * 100) / 100;
}

}  // namespace

int NpcProgress::Needed(const NpcConfig& info) {
    return std::max(0, info.CallreqItemCount);
}

NpcProgress NpcProgress::Of(const NpcConfig& info) {
    auto& game = QuistelGame::Interface();
    NpcProgress progress;
    progress.needed = Needed(info);
    // A count a broken save left below 0 is none held.
    if (auto* bag = game.GetSystem<IBagSystem>())
        progress.held = std::max(0, bag->GetGoodsCount(info.CallreqItem));
    auto* npcs = game.GetModel<INpcModel>();
    // The saved status outranks the pieces held. A locked character that needs 0 pieces is Ready
    // at once, even with an empty bag.
    if (npcs != nullptr && npcs->GetNpcStatus(info.Id) == kUnlocked)
        progress.lock = Lock::None;
    else
        progress.lock = progress.held >= progress.needed ? Lock::Ready : Lock::Collecting;
    return progress;
}

float NpcProgress::Story(const NpcConfig& info) {
    const auto* levels = LoadingChapterConf::Instance().GroupConfigDictById.find(info.FbId);
    if (levels == nullptr || levels->empty()) {
        MissingRecordLog::Once(
            fmt::format("角色{}的章节{}没有关卡，故事进度按0显示", info.Id, info.FbId));
        return 0;
    }
    // Read without making the chapter's record: a character looked at is no chapter played.
    auto* story = QuistelGame::Interface().GetModel<IStoryModel>();
    const auto* record =
        story != nullptr ? story->Chapter().find(std::to_string(info.FbId)) : nullptr;
    if (record == nullptr) return 0;
    // The level list is not empty here, so the division holds. Index 3 of 8 levels is 0.375, shown
    // as 0.38.
    return Hundredths(static_cast<float>(record->Index) / static_cast<float>(levels->size()));
}

float NpcProgress::Bar() const {
    // A default-made progress is Collecting with needed 0; the second test keeps it from dividing
    // by zero.
    if (lock != Lock::Collecting || needed <= 0) return 1;
    // Rounding can fill the bar early: 299 of 300 is 0.9967 and gives 1, while BarText still says
    // 299/300.
    return Hundredths(static_cast<float>(held) / static_cast<float>(needed));
}

std::string NpcProgress::BarText() const {
    if (lock != Lock::Collecting) return "Max";
    return fmt::format("{0}/{1}", held, needed);
}

}  // namespace quistel
