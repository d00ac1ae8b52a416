/*
 * Gives access to the special pieces' map and saves it after a raise or an assembly.
 */
#pragma once

#include "house/ISpecialFurnitureSystem.h"

namespace quistel {

class IStorage;

class SpecialFurnitureSystem : public ISpecialFurnitureSystem {
public:
    SingleSpecialFurniture* GetSingleSpecialFurnitureData(const std::string& key) override;
    void UpdateFurniture(const std::string& key, int suiteId) override;
    void UnLuck(const std::string& key) override;
    SpecialFurnitureDictType& GetSpeSuiteDict() override;

protected:
    void OnInit() override;

private:
    void Save();

    // Both pointers are set in OnInit and used unchecked, so it must run before the other methods.
    ISpecialFurnitureModel* model_ = nullptr;
    IStorage* storage_ = nullptr;
};

}  // namespace quistel
