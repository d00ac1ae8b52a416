#include "house/AddSmallFurnitureAndBuffCommand.h"

#include "config/IReadOnlySmallFurnitureModel.h"
#include "house/IBuffModel.h"
#include "house/ISmallFurnitureModel.h"
#include "platform/Log.h"

namespace quistel {

void AddSmallFurnitureAndBuffCommand::OnExecute() {
    auto* small = GetContainer().GetModel<ISmallFurnitureModel>();
    auto* buffs = GetContainer().GetModel<IBuffModel>();
    auto* table = GetContainer().GetModel<IReadOnlySmallFurnitureModel>();
    if (small == nullptr || buffs == nullptr || table == nullptr) return;
    const auto* record = table->GetSmallFurnitureDictById().find(mSmallId);
    // A decoration the table does not know would be listed as owned with no buff to show
    // for it; it is refused whole.
    if (record == nullptr || !*record) {
        Log::Get().error("小家具表中没有{}", mSmallId);
        return;
    }
    small->AddSmallFurniture(mSmallId);
    buffs->CreateOrUpdateBuff((*record)->BuffId, (*record)->BuffValue, false);
    small->SmallFurnitureCount().SetValue(static_cast<int>(small->SmallFurnitureList().size()));
}

}  // namespace quistel
