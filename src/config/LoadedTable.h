#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "config/CsvCell.h"
#include "config/CsvRowPlace.h"
#include "config/TableTypes.h"

namespace quistel {

// A table's records together with where their rows lie in its text, so that faults found
// later (a bad compound cell, a dangling reference) can still name their line and column.
template <class T>
struct LoadedTable {
    std::string file;
    int headerLine = 0;
    TableDict<T> records;
    std::shared_ptr<const std::string> text;
    std::vector<std::string> columns;  // the column name of each header cell; empty when ignored
    std::vector<CsvRowPlace> rows;     // the source row of each record, in the order of `records`

    // The cell of a record's field; a cell the row lacks is placed at the start of its row.
    CsvCell PlaceOf(int key, const std::string& field) const {
        const auto at = records.position(key);
        if (!at) return CsvCell{"", 0, 0};
        const CsvRowPlace& row = rows[*at];
        const auto named = std::find(columns.begin(), columns.end(), field);
        const int column = static_cast<int>(named - columns.begin()) + 1;
        if (named == columns.end() || column > row.cellCount) return CsvCell{"", row.line, 1};
        return CsvCell{row.Cell(*text, column), row.line, column};
    }
};

}  // namespace quistel
