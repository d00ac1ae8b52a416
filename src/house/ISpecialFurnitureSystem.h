#pragma once

#include <string>

#include "arch/GameContainer.h"
#include "house/ISpecialFurnitureModel.h"

namespace quistel {

class ISpecialFurnitureSystem : public ISystem {
public:
    // The piece's live state, nullptr for a name that is not a piece.
    virtual SingleSpecialFurniture* GetSingleSpecialFurnitureData(const std::string& key) = 0;
    virtual void UpdateFurniture(const std::string& key, int suiteId) = 0;
    virtual void UnLuck(const std::string& key) = 0;
    virtual SpecialFurnitureDictType& GetSpeSuiteDict() = 0;
};

}  // namespace quistel
