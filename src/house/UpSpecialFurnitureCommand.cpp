/*
 * Raises one special piece by a single record. Every check that can refuse comes before the
 * payment, and the payment comes before the first change, so a refusal leaves bag, piece and buffs
 * as they were. After that the order is record, sender's redraw, buff, then the commands that tell
 * the house and the cells.
 */
#include "house/UpSpecialFurnitureCommand.h"

#include "config/SpecialSuite.h"
#include "house/IBagSystem.h"
#include "house/IBuffModel.h"
#include "house/ISpecialFurnitureSystem.h"
#include "house/NormalFurnitureLevelCommand.h"
#include "house/SpecialFurniturePiece.h"
#include "house/UnlockSpecialFurnitureCommand.h"
#include "house/UpdateFurnitureBuffToDiscountCommand.h"
#include "platform/Log.h"
#include "ui/CommonUI.h"

namespace quistel {

namespace {

void Banner(const char* text) {
    CommonUI::Instance().ShowBannerTips(text, BannerKind::Notice, CommonUI::kDefaultStay,
                                        CommonUI::kDefaultMoveY);
}

}  // namespace

void UpSpecialFurnitureCommand::OnExecute() {
    auto& game = GetContainer();
    const auto piece = SpecialFurniturePiece::Find(game, mKey);
    auto* system = game.GetSystem<ISpecialFurnitureSystem>();
    auto* bag = game.GetSystem<IBagSystem>();
    auto* buffs = game.GetModel<IBuffModel>();
    if (!piece || system == nullptr || bag == nullptr || buffs == nullptr) {
        Log::Get().error("特殊家具{}或它的记录不存在，无法升级", mKey);
        return;
    }
    // An unassembled piece is raised by assembling it, which takes other fragments.
    if (!piece->Assembled()) {
        Log::Get().info("特殊家具{}还没有组装", mKey);
        return;
    }
    if (piece->AtTop()) {
        Banner(kAtTop);
        return;
    }
    const SpecialSuite& record = *piece->record;
    // Looked up before paying, so a NextId without a record costs no fragments.
    const auto next = SpecialFurniturePiece::Record(record.NextId);
    if (!next) {
        Log::Get().error("特殊家具{}的下一条记录{}不存在", mKey, record.NextId);
        Banner(kAtTop);
        return;
    }
    // The price stands in the record being left, not in the one being reached.
    if (!bag->ReduceGoods(record.UpLevelItem, record.UpLevelVount)) {
        Banner(kShort);
        return;
    }
    system->UpdateFurniture(mKey, record.NextId);
    // The sender may pass no redraw, and calling an empty std::function would throw.
    if (mInitData) mInitData(mKey);
    buffs->CreateOrUpdateBuff(next->BuffId, next->BuffValue, true);
    // Sent last, so whoever answers finds the record and the buff already changed.
    game.SendCommand(NormalFurnitureLevelCommand(mKey, record.NextId, true, true));
    game.SendCommand(UnlockSpecialFurnitureCommand(mKey));
    game.SendCommand(UpdateFurnitureBuffToDiscountCommand());
}

}  // namespace quistel
