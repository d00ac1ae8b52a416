#pragma once

#include "config/ContentFaultList.h"
#include "config/ContentTables.h"

namespace quistel {

// Content checks of the cells that hold more than one value: each must read the way the
// game reads it.
class CompoundCellRules {
public:
    static void Check(const ContentTables& tables, ContentFaultList& faults);
};

}  // namespace quistel
