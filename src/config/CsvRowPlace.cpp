/*
 * Finds a row's line again from its offset and splits it, so no cell texts need keeping.
 */
#include "config/CsvRowPlace.h"

#include "config/CsvController.h"

namespace quistel {

// A column beyond the row's cells makes at() throw; the first line break ends the line.
std::string CsvRowPlace::Cell(std::string_view text, int column) const {
    std::string_view rest = text.substr(offset);
    rest = rest.substr(0, rest.find_first_of("\r\n"));
    return CsvController::SplitCells(rest).at(static_cast<std::size_t>(column - 1));
}

}  // namespace quistel
