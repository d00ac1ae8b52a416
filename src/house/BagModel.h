#pragma once

#include "house/IBagModel.h"

namespace quistel {

// The goods held, by item id in decimal text; an item used up keeps its entry at 0.
class BagModel : public IBagModel {
public:
    static constexpr const char* kSaveKey = "BagDict";

    BagDictType& BagDict() override { return bagDict_; }

protected:
    void OnInit() override;

private:
    BagDictType bagDict_;
};

}  // namespace quistel
