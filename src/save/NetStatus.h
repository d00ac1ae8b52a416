#pragma once

namespace quistel {

enum class NetStatus { Offline = 0, Online = 1 };

}  // namespace quistel
