#pragma once

#include "config/ContentFaultList.h"
#include "config/ContentTables.h"

namespace quistel {

// Content checks of the story tables: chapters and their levels, the chat graph of every
// level, reward items and relationship titles.
class StoryTableRules {
public:
    static void Check(const ContentTables& tables, ContentFaultList& faults);
};

}  // namespace quistel
