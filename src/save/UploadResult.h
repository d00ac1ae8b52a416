#pragma once

namespace quistel {

// How an upload of the save ended.
enum class UploadResult {
    // The server holds it now.
    Stored,
    // The server holds a newer archive (made elsewhere) and kept it.
    ServerHasNewer,
    // No answer, an error status or another result code: the server may hold either.
    Failed,
    // Nothing was sent (no account, cloud saving off, not compared this session...).
    NotSent,
};

}  // namespace quistel
