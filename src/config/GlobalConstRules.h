#pragma once

#include <cstdint>
#include <span>

#include "config/ContentFaultList.h"
#include "config/GlobalConst.h"
#include "config/LoadedTable.h"

namespace quistel {

// The tuning constants of Global_Const that the game reads: the range each value must lie in
// for the game to make sense of it, and the rows it reads by position instead of by key.
class GlobalConstRules {
public:
    struct Constant {
        const char* key;
        const char* meaning;
        std::int32_t min;
        std::int32_t max;
        // The value the game goes by when no row holds the constant.
        std::int32_t builtIn;
        // The row the game reads it from, or -1 when TheGameUtils finds it by its key.
        int position;
    };

    static std::span<const Constant> Constants();

    // Each key once, every row read by position present under its own key, and every value the
    // game reads within its range, a built-in value taken for want of a row included.
    static void Check(const LoadedTable<GlobalConst>& table, ContentFaultList& faults);
};

}  // namespace quistel
