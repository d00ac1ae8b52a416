/*
 * Keeps planned failures in a map keyed by path and folds a path's own entry and the "*" entry
 * into one Fault per request. The setters go through At, which creates an entry on first use. For
 * returns a copy, so the caller can wait or answer without holding the lock.
 */
#include "server/FaultInjector.h"

namespace quistel {

namespace {

std::string_view Normalised(std::string_view path) {
    if (path.starts_with('/')) path.remove_prefix(1);
    return path;
}

}  // namespace

// Takes no lock itself: the caller must hold mutex_.
FaultInjector::PathFaults& FaultInjector::At(std::string_view path) {
    const std::string_view key = Normalised(path);
    auto found = byPath_.find(key);
    if (found == byPath_.end()) found = byPath_.emplace(std::string(key), PathFaults{}).first;
    return found->second;
}

void FaultInjector::SetDelay(std::string_view path, int milliseconds) {
    std::lock_guard lock(mutex_);
    At(path).delayMs = milliseconds;
}

void FaultInjector::SetStatus(std::string_view path, int httpStatus) {
    std::lock_guard lock(mutex_);
    At(path).status = httpStatus;
}

void FaultInjector::SetDrop(std::string_view path) {
    std::lock_guard lock(mutex_);
    At(path).drop = true;
}

void FaultInjector::SetGarbage(std::string_view path) {
    std::lock_guard lock(mutex_);
    At(path).garbage = true;
}

void FaultInjector::SetCode(std::string_view path, int code) {
    std::lock_guard lock(mutex_);
    At(path).code = code;
}

void FaultInjector::Clear() {
    std::lock_guard lock(mutex_);
    byPath_.clear();
}

FaultInjector::Fault FaultInjector::For(std::string_view path) const {
    std::lock_guard lock(mutex_);
    const auto own = byPath_.find(Normalised(path));
    const auto all = byPath_.find(kAllPaths);
    const PathFaults none;
    const PathFaults& first = own != byPath_.end() ? own->second : none;
    const PathFaults& second = all != byPath_.end() ? all->second : none;
    Fault fault;
    // Zero still counts as set: an own delay of 0 beats a "*" delay of 500 and gives 0.
    fault.delayMs = first.delayMs.value_or(second.delayMs.value_or(0));
    fault.drop = first.drop.value_or(second.drop.value_or(false));
    fault.status = first.status.value_or(second.status.value_or(0));
    fault.garbage = first.garbage.value_or(second.garbage.value_or(false));
    // Stays an optional, because a set code of 0 is a fault too.
    fault.code = first.code ? first.code : second.code;
    return fault;
}

}  // namespace quistel
