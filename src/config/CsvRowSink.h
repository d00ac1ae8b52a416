#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "config/CsvLayout.h"

namespace quistel {

// One data row as the table reader hands it on; the cells point into the table's text.
struct CsvDataRow {
    int line = 0;             // physical line, from 1
    std::size_t offset = 0;   // where the line starts in the text
    int position = 0;         // among the data rows, counting those dropped for their text
    std::span<const std::string_view> cells;
};

// What the table reader hands a table's rows to, one at a time: the header first, then each
// data row that is text and, keyed by id, has a new integer one.
class CsvRowSink {
public:
    virtual ~CsvRowSink() = default;
    virtual void Header(const CsvLayout& layout) = 0;
    // The line of the row already handed on with this id, if any.
    virtual std::optional<int> LineOfId(std::int32_t id) const = 0;
    virtual void Row(const CsvDataRow& row) = 0;
};

}  // namespace quistel
