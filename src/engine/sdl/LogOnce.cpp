/*
 * Keeps one set of keys for the whole process, guarded by a mutex for concurrent callers.
 */
#include "engine/sdl/LogOnce.h"

#include <mutex>
#include <unordered_set>

namespace quistel {

bool LogOnce::First(const std::string& key) {
    static std::mutex mutex;
    static std::unordered_set<std::string> seen;
    std::lock_guard lock(mutex);
    return seen.insert(key).second;
}

}  // namespace quistel
