#pragma once

#include <utility>

#include "config/IReadOnlySmallFurnitureModel.h"
#include "config/TableSource.h"

namespace quistel {

// The decorations by id (the id is also the decoration's bag item).
class ReadOnlySmallFurnitureModel : public IReadOnlySmallFurnitureModel {
public:
    static constexpr TableSource kSource{"SmallFurniture", false, true};

    const TableDict<SmallFurniture>& GetSmallFurnitureDictById() const override { return SmallFurnitureDictById; }
    void SetSmallFurnitureDictById(TableDict<SmallFurniture> dict) override {
        SmallFurnitureDictById = std::move(dict);
    }

protected:
    // A missing or broken table throws TableError: the game cannot start without it.
    void OnInit() override;

private:
    TableDict<SmallFurniture> SmallFurnitureDictById;
};

}  // namespace quistel
