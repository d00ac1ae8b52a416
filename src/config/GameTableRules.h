#pragma once

#include "config/ContentFaultList.h"
#include "config/ContentTables.h"

namespace quistel {

// Content checks of the game tables: every id a row names exists, and the rows the game
// reads by position or by fixed id are there.
class GameTableRules {
public:
    static void Check(const ContentTables& tables, ContentFaultList& faults);
};

}  // namespace quistel
