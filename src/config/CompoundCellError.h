#pragma once

#include <string>

namespace quistel {

// Why a compound cell of a record could not be read: the field it sits in and what is wrong.
struct CompoundCellError {
    std::string field;
    std::string message;
};

}  // namespace quistel
