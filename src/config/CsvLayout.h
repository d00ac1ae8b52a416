#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quistel {

// What a table's header row says about its columns.
struct CsvLayout {
    int headerLine = 0;              // physical line of the header
    int headerCells = 0;             // cells of the header line, empty ones included
    std::vector<std::string> names;  // the column name of each header cell; empty when ignored

    // The 1-based position of a column, 0 when there is none of that name.
    int Column(std::string_view name) const {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i) + 1;
        return 0;
    }
};

}  // namespace quistel
