#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One tuning constant; some rows are also read by their position in the table.
struct GlobalConst {
    std::string STR_key;
    std::int32_t Value = 0;

    static const RecordFields<GlobalConst>& Fields() {
        static const RecordFields<GlobalConst> fields{{"STR_key", &GlobalConst::STR_key},
                                                      {"Value", &GlobalConst::Value}};
        return fields;
    }
};

}  // namespace quistel
