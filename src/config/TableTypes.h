#pragma once

#include <memory>
#include <vector>

#include "base/OrderedMap.h"

namespace quistel {

// A loaded table: records by key, in file order, shared and read-only after loading.
template <class T>
using TableDict = OrderedMap<int, std::shared_ptr<T>>;

// Records grouped under a key value (the levels of one chapter), each list in file order.
template <class T>
using TableGroups = OrderedMap<int, std::vector<std::shared_ptr<T>>>;

}  // namespace quistel
