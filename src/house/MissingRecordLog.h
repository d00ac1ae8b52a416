#pragma once

#include <string>

namespace quistel {

// A table row that names a record no table holds is a data fault the screens work around
// (the row is left out or shown without what it lacks). Each such fault is worth one line in
// the log per run, not one every time a window lists the row.
class MissingRecordLog {
  public:
    // Logs the warning unless the same text was logged before in this run.
    static void Once(const std::string& text);
    // Forgets what was logged (a new run, or a test).
    static void Reset();
};

}  // namespace quistel
