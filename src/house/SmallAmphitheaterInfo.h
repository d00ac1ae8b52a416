/*
 * Wraps the values of one visitor's config row in observables, so readers go through Value(); the
 * clock shares one const object with the stage and the figure.
 */
#pragma once

#include <string>

#include "arch/ObservableValue.h"
#include "config/SmallAmphitheaterConfig.h"
#include "house/AmphitheaterType.h"

namespace quistel {

// One visitor on stage, copied from its table row.
struct SmallAmphitheaterInfo {
    explicit SmallAmphitheaterInfo(const SmallAmphitheaterConfig& row)
        : Id(row.Id),
          Name(row.Name),
          Type(static_cast<AmphitheaterType>(row.Type)),
          Reward(row.Reward),
          GoldFactor(row.GoldFactor),
          Weight(row.Weight) {}

    // Keys the visitor in the clock's map and, as text, names its place on the stage.
    ObservableValue<int> Id;
    ObservableValue<std::string> Name;
    ObservableValue<AmphitheaterType> Type;
    ObservableValue<int> Reward;
    ObservableValue<int> GoldFactor;
    ObservableValue<int> Weight;
};

}  // namespace quistel
