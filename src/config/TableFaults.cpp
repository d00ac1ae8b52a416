/*
 * Turns a reported fault into a TableError, then throws it or stores it by mode.
 */
#include "config/TableFaults.h"

namespace quistel {

void TableFaults::Report(const std::string& file, int line, int column, const std::string& message) {
    TableError fault(file, line, column, message);
    if (!collect_) throw fault;
    faults_.push_back(std::move(fault));
}

}  // namespace quistel
