/*
 * Holds the owned decoration ids and the storage pointer that additions are saved through.
 */
#pragma once

#include "house/ISmallFurnitureModel.h"

namespace quistel {

class IStorage;

// The decorations owned, in the order they were won.
class SmallFurnitureModel : public ISmallFurnitureModel {
public:
    static constexpr const char* kSaveKey = "SmallFurnitureList";

    std::vector<int>& SmallFurnitureList() override { return list_; }
    void AddSmallFurniture(int smallId) override;
    ObservableValue<int>& SmallFurnitureCount() override { return count_; }

protected:
    void OnInit() override;

private:
    // Set in OnInit, which must run before AddSmallFurniture.
    IStorage* storage_ = nullptr;
    std::vector<int> list_;
    ObservableValue<int> count_{0};
};

}  // namespace quistel
