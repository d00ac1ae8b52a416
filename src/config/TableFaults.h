#pragma once

#include <string>
#include <vector>

#include "config/TableError.h"

namespace quistel {

// Where the table reader sends the faults it finds. The game throws at the first one, since
// it cannot start on a broken table; the content checker collects them all so a designer
// sees every broken cell in one run.
class TableFaults {
public:
    static TableFaults Throwing() { return TableFaults(false); }
    static TableFaults Collecting() { return TableFaults(true); }

    // Throws the fault as a TableError, or keeps it when collecting.
    void Report(const std::string& file, int line, int column, const std::string& message);

    bool Collects() const { return collect_; }
    bool Empty() const { return faults_.empty(); }
    const std::vector<TableError>& All() const { return faults_; }

private:
    explicit TableFaults(bool collect) : collect_(collect) {}

    bool collect_;
    std::vector<TableError> faults_;
};

}  // namespace quistel
