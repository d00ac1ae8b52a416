#pragma once

#include <string>

namespace quistel {

// One cell of a table with the place it came from, so a fault can name its line and column.
struct CsvCell {
    std::string text;
    int line = 0;    // physical line of the file, from 1
    int column = 0;  // cell position in the line, from 1
};

}  // namespace quistel
