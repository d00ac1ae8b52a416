/*
 * Filters repeated warnings through one process-wide set of texts, so a text reaches the log again
 * only after Reset has emptied the set.
 */
#include "house/MissingRecordLog.h"

#include <unordered_set>

#include "platform/Log.h"

namespace quistel {

namespace {

std::unordered_set<std::string>& Logged() {
    static std::unordered_set<std::string> logged;
    return logged;
}

}  // namespace

void MissingRecordLog::Once(const std::string& text) {
    if (Logged().insert(text).second) Log::Get().warn(text);
}

void MissingRecordLog::Reset() {
    Logged().clear();
}

}  // namespace quistel
