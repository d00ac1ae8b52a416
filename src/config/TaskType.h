#pragma once

#include <cstdint>

namespace quistel {

// What a normal task counts; the value is the task record's TaskType column.
enum class TaskType : std::int32_t {
    UpgradeFurn = 1,
    Clean = 2,
    EarnMoney = 3,
    PassLvl = 4,
    GetFlower = 5,
    BackGroundLvlUp = 6,
    OwnSmallFurns = 7,
    OwnNpcs = 8,
    UpgradeFurnTo = 9,
};

constexpr bool IsTaskType(std::int32_t value) {
    return value >= static_cast<std::int32_t>(TaskType::UpgradeFurn) &&
           value <= static_cast<std::int32_t>(TaskType::UpgradeFurnTo);
}

}  // namespace quistel
