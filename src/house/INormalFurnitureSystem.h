/*
 * Declares the changes to furniture slots, addressed by string key, and also hands out the slot
 * dictionary by mutable reference, so callers can edit it directly.
 */
#pragma once

#include <string>

#include "arch/GameContainer.h"
#include "house/INormalFurnitureModel.h"

namespace quistel {

class INormalFurnitureSystem : public ISystem {
public:
    virtual void UnlockSuite(const std::string& key) = 0;
    virtual void BuySuite(const std::string& key) = 0;
    virtual void UpdateSuite(const std::string& key, int suiteId) = 0;
    virtual void AddSuiteLevel(const std::string& key, int level) = 0;
    virtual NormalFurnitureDictType& GetNorSuiteDict() = 0;
};

}  // namespace quistel
