#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quistel {

// Where a record's row lies in its table's text.
struct CsvRowPlace {
    int line = 0;            // physical line, from 1
    int cellCount = 0;       // cells on the line, including those of ignored columns
    std::size_t offset = 0;  // where the line starts in the text

    // The text of the row's cell at `column` (from 1), which the row must have.
    std::string Cell(std::string_view text, int column) const;
};

}  // namespace quistel
