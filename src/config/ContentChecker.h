#pragma once

#include <filesystem>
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

// Checks a folder of tables in classes, each assuming the ones before it passed: the table
// format (everything the table reader refuses), then the compound cells, then the references
// between tables and the rules the game relies on, then a walk of every way through every
// level's chat (lines and endings no way reaches). It stops after the first class that finds
// faults and reports all of that class's faults.
//
// The resource group "textasset" points at `tableDir` while the check runs and is put back
// afterwards; the game's loaded tables are not touched.
ContentReport CheckContent(const std::filesystem::path& tableDir);

// The content check as the game's start applies it, so the game never plays on tables the
// check refuses: every fault is logged and the first one is thrown as a TableError.
void RequirePassingContent(const std::filesystem::path& tableDir);

}  // namespace quistel
