#pragma once

#include <string>

#include "base/OrderedMap.h"
#include "config/CsvRow.h"

namespace quistel {

// A table after the first reading stage: rows by key text, in file order, each a map from
// column name to cell text. Records are built from this by column name.
struct CsvTable {
    std::string file;                      // the file name faults are reported under, e.g. "HouseLv.csv"
    int headerLine = 0;                    // physical line of the header, 0 when the table has none
    int headerCells = 0;                   // cells of the header line, empty ones included
    OrderedMap<std::string, int> columns;  // column name to its 1-based position
    OrderedMap<std::string, CsvRow> rows;
};

}  // namespace quistel
