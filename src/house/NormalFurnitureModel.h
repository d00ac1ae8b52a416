#pragma once

#include "house/INormalFurnitureModel.h"

namespace quistel {

// The ten normal-furniture slots in the order the lobby lists them. A saved map replaces the
// built-in one whole, order included.
class NormalFurnitureModel : public INormalFurnitureModel {
public:
    static constexpr const char* kSaveKey = "NormalFurnitureDict";

    NormalFurnitureModel();
    NormalFurnitureDictType& NormalFurnitureDict() override { return dict_; }
    ObservableValue<std::string>& WhoLevel() override { return whoLevel_; }

protected:
    void OnInit() override;

private:
    NormalFurnitureDictType dict_;
    ObservableValue<std::string> whoLevel_;
};

}  // namespace quistel
