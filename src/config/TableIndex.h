#pragma once

#include <cstdint>
#include <string>

#include "config/LoadedTable.h"
#include "config/TableFaults.h"
#include "config/TableTypes.h"

namespace quistel {

// Lookups built from a loaded table by the value of one of its integer fields.
class TableIndex {
public:
    // One record per value; a value that a later record uses again is a fault at its cell.
    template <class T>
    static TableDict<T> Unique(const LoadedTable<T>& table, std::int32_t T::*member, const char* field,
                               TableFaults& faults) {
        TableDict<T> index;
        OrderedMap<std::int32_t, int> firstKey;
        for (const auto& [key, record] : table.records) {
            const std::int32_t value = record.get()->*member;
            if (const int* earlier = firstKey.find(value)) {
                const auto place = table.PlaceOf(key, field);
                faults.Report(table.file, place.line, place.column,
                              std::string(field) + " " + std::to_string(value) + " is already used on line " +
                                  std::to_string(table.PlaceOf(*earlier, field).line));
                continue;
            }
            firstKey.insert(value, key);
            index.insert(value, record);
        }
        return index;
    }

    // Every record under its value, each list in file order.
    template <class T>
    static TableGroups<T> Grouped(const TableDict<T>& records, std::int32_t T::*member) {
        TableGroups<T> index;
        for (const auto& [key, record] : records) index[record.get()->*member].push_back(record);
        return index;
    }
};

}  // namespace quistel
