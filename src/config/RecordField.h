#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace quistel {

// One public field of a table record: its column name and where it lives. A record lists
// its fields in declaration order in a static Fields(); the table reader fills them by name.
template <class T>
struct RecordField {
    const char* name;
    std::variant<std::int32_t T::*, std::string T::*> member;
};

template <class T>
using RecordFields = std::vector<RecordField<T>>;

}  // namespace quistel
