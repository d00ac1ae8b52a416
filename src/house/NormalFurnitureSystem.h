/*
 * Declares the system that edits the model's furniture slots and saves them; model_ and storage_
 * stay null until OnInit, so no other method may be called before it.
 */
#pragma once

#include "house/INormalFurnitureSystem.h"

namespace quistel {

class IStorage;

class NormalFurnitureSystem : public INormalFurnitureSystem {
public:
    void UnlockSuite(const std::string& key) override;
    void BuySuite(const std::string& key) override;
    void UpdateSuite(const std::string& key, int suiteId) override;
    void AddSuiteLevel(const std::string& key, int level) override;
    NormalFurnitureDictType& GetNorSuiteDict() override;

protected:
    void OnInit() override;

private:
    void Save();
    int TypeOf(int suiteId) const;

    INormalFurnitureModel* model_ = nullptr;
    IStorage* storage_ = nullptr;
};

}  // namespace quistel
