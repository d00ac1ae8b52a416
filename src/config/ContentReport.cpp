/*
 * Writes a report as text, one formatted line per fault and then a closing verdict, which names
 * the failed class only when faults exist.
 */
#include "config/ContentReport.h"

#include "config/TableError.h"

namespace quistel {

void ContentReport::Print(std::ostream& out) const {
    for (const auto& fault : faults)
        out << TableError::Format(fault.file, fault.line, fault.column, fault.message) << "\n";
    if (Ok()) {
        out << "content check passed\n";
    } else {
        out << faults.size() << (faults.size() == 1 ? " fault" : " faults") << " in the " << failedClass << " checks\n";
    }
}

}  // namespace quistel
