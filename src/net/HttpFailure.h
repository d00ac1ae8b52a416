#pragma once

#include <string>

namespace quistel {

// Why a server request gave no answer the game can use.
struct HttpFailure {
    // The answer's status when one came but it was not 200; 0 when no answer came at all
    // (no address, refused connection, timeout, certificate not trusted, a shutdown).
    int status = 0;
    // For the log: what went wrong, never what was sent.
    std::string reason;
};

}  // namespace quistel
