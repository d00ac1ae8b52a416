#pragma once

#include "house/ISpecialFurnitureModel.h"

namespace quistel {

// The five special pieces; a saved map replaces the built-in one whole.
class SpecialFurnitureModel : public ISpecialFurnitureModel {
public:
    static constexpr const char* kSaveKey = "SpecialFurnitureDict";

    SpecialFurnitureModel();
    SpecialFurnitureDictType& SpecialFurnitureDict() override { return dict_; }

protected:
    void OnInit() override;

private:
    SpecialFurnitureDictType dict_;
};

}  // namespace quistel
