#pragma once

#include <string>
#include <utility>
#include <vector>

#include "config/ContentReport.h"
#include "config/LoadedTable.h"
#include "config/TableError.h"

namespace quistel {

// The faults one class of content checks has found so far.
class ContentFaultList {
public:
    // A fault at the cell of a record's field.
    template <class T>
    void At(const LoadedTable<T>& table, int key, const std::string& field, std::string message) {
        const auto place = table.PlaceOf(key, field);
        Add(table.file, place.line, place.column, std::move(message));
    }

    // A fault of a whole table, such as a row it must have and lacks.
    template <class T>
    void OfTable(const LoadedTable<T>& table, std::string message) {
        Add(table.file, 0, 0, std::move(message));
    }

    // A table the game cannot do without that holds only its header; the fault sits where its
    // first row belongs. A table without a header has been reported by the reader already.
    template <class T>
    void NeedsRows(const LoadedTable<T>& table, const std::string& what) {
        if (table.records.empty() && table.headerLine > 0)
            Add(table.file, table.headerLine + 1, 1, "the table has no rows, but the game needs " + what);
    }

    void Add(std::string file, int line, int column, std::string message) {
        faults_.push_back(ContentFault{std::move(file), line, column, std::move(message)});
    }

    void Add(const TableError& fault) { Add(fault.File(), fault.Line(), fault.Column(), fault.Message()); }

    bool Empty() const { return faults_.empty(); }
    std::vector<ContentFault>& Faults() { return faults_; }

private:
    std::vector<ContentFault> faults_;
};

}  // namespace quistel
