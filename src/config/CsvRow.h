#pragma once

#include <string>

#include "base/OrderedMap.h"
#include "config/CsvCell.h"

namespace quistel {

// One data row of a table: its cells by column name, in column order.
struct CsvRow {
    std::string key;  // the first cell's text, or the data-row position in decimal
    int line = 0;
    int cellCount = 0;  // cells on the line, including those of ignored columns
    OrderedMap<std::string, CsvCell> cells;

    const CsvCell* Find(const std::string& column) const { return cells.find(column); }
};

}  // namespace quistel
