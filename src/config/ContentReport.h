#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quistel {

// One fault of the shipped content, at a cell of a table (line and column from 1), or of a
// whole table (line and column 0).
struct ContentFault {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
};

struct ContentReport {
    std::vector<ContentFault> faults;
    // The class of checks that found the faults; empty when the content is sound.
    std::string failedClass;

    bool Ok() const { return faults.empty(); }
    // One "file:line:column: message" line per fault, then a summary line.
    void Print(std::ostream& out) const;
};

}  // namespace quistel
