/*
 * Checks the piece, takes its fragments and then carries out the assembly in a fixed order: state,
 * sender's redraw, buff, unlock command, card, level and discount. Every refusal comes before the
 * first lasting change, so a refused command leaves bag, piece and buff as they were.
 */
#include "house/CompoundSpecialFurnitureCommand.h"

#include <algorithm>

#include "config/SpecialSuite.h"
#include "house/IBagSystem.h"
#include "house/IBuffModel.h"
#include "house/ISpecialFurnitureSystem.h"
#include "house/NormalFurnitureLevelCommand.h"
#include "house/SpecialFurniturePiece.h"
#include "house/SpecialFurnitureUnlockWindow.h"
#include "house/UnlockSpecialFurnitureCommand.h"
#include "house/UpdateFurnitureBuffToDiscountCommand.h"
#include "platform/Log.h"
#include "ui/CommonUI.h"
#include "ui/WindowManager.h"

namespace quistel {

void CompoundSpecialFurnitureCommand::OnExecute() {
    auto& game = GetContainer();
    const auto piece = SpecialFurniturePiece::Find(game, mKey);
    auto* system = game.GetSystem<ISpecialFurnitureSystem>();
    auto* bag = game.GetSystem<IBagSystem>();
    auto* buffs = game.GetModel<IBuffModel>();
    if (!piece || system == nullptr || bag == nullptr || buffs == nullptr) {
        Log::Get().error("特殊家具{}或它的记录不存在，无法组装", mKey);
        return;
    }
    // Assembling twice would take the fragments and raise the buff a second time.
    if (piece->Assembled()) {
        Log::Get().info("特殊家具{}已经组装过了", mKey);
        return;
    }
    const SpecialSuite& record = *piece->record;
    const int id = piece->state->Id;
    // A negative count in the table is treated as free. Free pieces skip the bag, because
    // ReduceGoods refuses even a count of 0 for goods that were never held.
    const int needed = std::max(0, record.CallreqItemCount);
    if (needed > 0 && !bag->ReduceGoods(record.CallreqItem, needed)) {
        CommonUI::Instance().ShowBannerTips(kShort, BannerKind::Notice, CommonUI::kDefaultStay,
                                            CommonUI::kDefaultMoveY);
        return;
    }
    // Comes before the redraw, which is meant to show the piece as assembled.
    system->UnLuck(mKey);
    if (mInitData) mInitData(mKey);
    // Adds to the stored intensity instead of replacing it, so several pieces can raise the same
    // buff: 10 and then 5 make 15.
    buffs->CreateOrUpdateBuff(record.BuffId, record.BuffValue, true);
    game.SendCommand(UnlockSpecialFurnitureCommand(mKey));
    auto& windows = WindowManager::Instance();
    windows.OpenWindow(WindowType::SpecialFurnitureUnlockWindow);
    // The card is filled only after it was opened, and the assembly goes on without it if no
    // window is found.
    if (auto* card = windows.GetWindow<SpecialFurnitureUnlockWindow>(
            WindowType::SpecialFurnitureUnlockWindow))
        card->SetData(record.Name, record.Desc, record.Icon);
    game.SendCommand(NormalFurnitureLevelCommand(mKey, id, true, true));
    // Sent last, when the buff already has its new value.
    game.SendCommand(UpdateFurnitureBuffToDiscountCommand());
}

}  // namespace quistel
