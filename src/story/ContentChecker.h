#pragma once

#include <filesystem>

#include "config/ContentReport.h"

namespace quistel {

// Checks a folder of tables in classes, each assuming the ones before it passed: the table
// format (everything the table reader refuses), then the compound cells, then the references
// between tables and the rules the game relies on, then a walk of every way through every
// level's chat (lines and endings no way reaches). It stops after the first class that finds
// faults and reports all of that class's faults.
//
// The resource group "textasset" points at `tableDir` while the check runs and is put back
// afterwards; the game's loaded tables are not touched.
ContentReport CheckContent(const std::filesystem::path& tableDir);

// The content check as the game's start applies it, so the game never plays on tables the
// check refuses: every fault is logged and the first one is thrown as a TableError.
void RequirePassingContent(const std::filesystem::path& tableDir);

}  // namespace quistel
