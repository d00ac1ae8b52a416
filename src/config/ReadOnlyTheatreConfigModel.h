#pragma once

#include <utility>

#include "config/IReadOnlyTheatreConfigModel.h"
#include "config/TableSource.h"

namespace quistel {

// The amphitheater visitors by id.
class ReadOnlyTheatreConfigModel : public IReadOnlyTheatreConfigModel {
public:
    static constexpr TableSource kSource{"TheatreConfig", false, true};

    const TableDict<SmallAmphitheaterConfig>& GetSmallAmphitheaterDictById() const override {
        return SmallAmphitheaterDictById;
    }
    void SetSmallAmphitheaterDictById(TableDict<SmallAmphitheaterConfig> dict) override {
        SmallAmphitheaterDictById = std::move(dict);
    }

protected:
    // A missing or broken table throws TableError: the game cannot start without it.
    void OnInit() override;

private:
    TableDict<SmallAmphitheaterConfig> SmallAmphitheaterDictById;
};

}  // namespace quistel
