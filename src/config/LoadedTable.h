#pragma once

#include <string>

#include "base/OrderedMap.h"
#include "config/CsvCell.h"
#include "config/CsvRow.h"
#include "config/TableTypes.h"

namespace quistel {

// A table's records together with the rows they were built from, so that faults found
// later (a bad compound cell, a dangling reference) can still name their line and column.
template <class T>
struct LoadedTable {
    std::string file;
    int headerLine = 0;
    TableDict<T> records;
    OrderedMap<int, CsvRow> rows;  // the source row of each record, under the record's key

    // The cell of a record's field; a cell the row lacks is placed at the start of its row.
    CsvCell PlaceOf(int key, const std::string& field) const {
        const CsvRow* row = rows.find(key);
        if (row == nullptr) return CsvCell{"", 0, 0};
        if (const CsvCell* cell = row->Find(field)) return *cell;
        return CsvCell{"", row->line, 1};
    }
};

}  // namespace quistel
