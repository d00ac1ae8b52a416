#pragma once

#include <stdexcept>
#include <string>

namespace quistel {

// A fault in a table file, named by its place so a designer can go straight to the cell.
// Lines count every physical line of the file from 1, dropped lines included; columns count
// cells from 1. A fault of the whole file (a missing table) has line and column 0.
class TableError : public std::runtime_error {
public:
    TableError(std::string file, int line, int column, std::string message);

    const std::string& File() const { return file_; }
    int Line() const { return line_; }
    int Column() const { return column_; }
    const std::string& Message() const { return message_; }

    // "HouseLv.csv:12:3: message", or "HouseLv.csv: message" for a fault of the whole file.
    static std::string Format(const std::string& file, int line, int column, const std::string& message);

private:
    std::string file_;
    int line_;
    int column_;
    std::string message_;
};

}  // namespace quistel
