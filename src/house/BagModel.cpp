/*
 * Loads the saved bag at start-up, passing the still untouched dictionary along with the key.
 */
#include "house/BagModel.h"

#include "core/IStorage.h"

namespace quistel {

void BagModel::OnInit() {
    auto* storage = GetContainer().GetUtility<IStorage>();
    bagDict_ = storage->Load(kSaveKey, bagDict_);
}

}  // namespace quistel
