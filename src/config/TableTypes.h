#pragma once

#include <memory>

#include "core/OrderedMap.h"

namespace quistel {

// A loaded table: records by key, in file order, shared and read-only after loading.
template <class T>
using TableDict = OrderedMap<int, std::shared_ptr<T>>;

}  // namespace quistel
