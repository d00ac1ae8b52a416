/*
 * Refuses every call without acting on it: the arguments are ignored and the error text names the
 * method.
 */
#include "platform/NativeBridge.h"

#include <fmt/format.h>

namespace quistel {

bool NativeBridge::Available() {
    return false;
}

NativeBridge::Result NativeBridge::Call(const std::string& method,
                                        const std::vector<std::string>&) {
    return Result{false, 0, fmt::format("{}: {}", method, kNotAvailable)};
}

}  // namespace quistel
