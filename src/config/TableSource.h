#pragma once

namespace quistel {

// Which table resource a dictionary is read from, and how.
struct TableSource {
    const char* name;
    bool firstDesc;  // the first row describes the table; the header is the second
    bool byId;       // keyed by the first cell rather than by row position
};

}  // namespace quistel
