#pragma once

#include "config/ContentFaultList.h"
#include "config/ContentTables.h"

namespace quistel {

// Content checks of the game tables: the tables the game cannot do without hold rows, every
// id a row names exists, the rows the game reads by position or by fixed id are there, and
// the tuning constants lie in their ranges (GlobalConstRules).
class GameTableRules {
public:
    static void Check(const ContentTables& tables, ContentFaultList& faults);
};

}  // namespace quistel
