/*
 * Parses a record's price and buff texts into lists and reads them with bounds checks.
 */
#include "house/NormalFurnitureSteps.h"

#include "config/NormalSuite.h"
#include "config/TableText.h"

namespace quistel {

NormalFurnitureSteps::NormalFurnitureSteps(const NormalSuite& record)
    : prices_(Read(record.UpLevel)), buffs_(Read(record.BuffValue)) {}

NormalFurnitureSteps::List NormalFurnitureSteps::Read(const std::string& text) {
    const auto parts = TableText::StepList(text);
    if (!parts) return std::nullopt;
    std::vector<std::optional<int>> list;
    list.reserve(parts->size());
    // An entry that does not parse keeps its place as an empty value, so later steps keep their
    // index: "10|x|30" reads as 10, nothing, 30.
    for (const auto& part : *parts) list.push_back(TableText::ParseInt32(part));
    return list;
}

std::optional<int> NormalFurnitureSteps::Entry(const List& list, int index) {
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return std::nullopt;
    return (*list)[static_cast<std::size_t>(index)];
}

}  // namespace quistel
