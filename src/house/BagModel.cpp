#include "house/BagModel.h"

#include "save/IStorage.h"

namespace quistel {

void BagModel::OnInit() {
    auto* storage = GetContainer().GetUtility<IStorage>();
    bagDict_ = storage->Load(kSaveKey, bagDict_);
}

}  // namespace quistel
