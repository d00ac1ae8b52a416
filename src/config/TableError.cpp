/*
 * Builds the exception for a table fault, with its place already in the what() text.
 */
#include "config/TableError.h"

#include <utility>

namespace quistel {

// The base class is initialised first, so Format reads file and message before they are moved
// from.
TableError::TableError(std::string file, int line, int column, std::string message)
    : std::runtime_error(Format(file, line, column, message)),
      file_(std::move(file)),
      line_(line),
      column_(column),
      message_(std::move(message)) {}

std::string TableError::Format(const std::string& file, int line, int column, const std::string& message) {
    // Without a line the column is dropped too.
    if (line <= 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

}  // namespace quistel
